#!/usr/bin/env bash
# Runs the given program (the game and its arguments) on a virtual X server of its own, for a
# machine without a display: it runs, but nobody sees its window.
#
# Ctrl-C in the terminal sends SIGINT to the whole foreground process group. The X server runs
# out of that group (scripts/own-xvfb.sh), and the program takes this script's place (exec): Ctrl-C,
# like a SIGTERM or SIGHUP sent to this process alone, reaches only the game, which closes as on
# its window's close button (the last save of the high scores, status 0). Once the game has ended
# (or this script, if a signal ends it before the game starts) the X server stops and its folder
# goes; the caller gets the game's own exit status.
#
# Nobody could click an alert box there: QUORVEL_NO_ALERT_BOX tells the game to write its alerts
# to the standard error stream and its log, and to go on as after OK.
#
# Until the game runs, Ctrl-C, SIGTERM and SIGHUP end this script with the signal's status (and
# the guardian then stops the server): without a trap, bash goes on after a Ctrl-C when the command
# it waits for ends with status 0 as the signal lands. Just before exec they get their default
# actions back, so that none arriving then is held for a trap that would never run: one that lands
# before the game catches them ends it there, as before any other step of the start.
set -euo pipefail
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064  # the signal's name now
  trap "trap - $signal; kill -$signal \$\$" "$signal"
done
[ $# -ge 1 ] || { echo "usage: $0 <program> [arguments...]" >&2; exit 2; }
# shellcheck source=own-xvfb.sh
. "$(dirname "$0")/own-xvfb.sh"
start_own_xvfb || exit 1
echo "Virtual X server on $DISPLAY."
export QUORVEL_NO_ALERT_BOX=1
trap - INT TERM HUP
exec "$@"
