#!/usr/bin/env bash
# Runs the given program (the game and its arguments) on a virtual X server of its own, for a
# machine without a display: it runs, but nobody sees its window.
#
# Ctrl-C in the terminal sends SIGINT to the whole foreground process group. The X server runs
# out of that group (scripts/own-xvfb.sh), and the program runs as this script's child
# (scripts/run-as-child.sh): Ctrl-C, like a SIGTERM or SIGHUP sent to this process alone, reaches
# only the game, which closes as on its window's close button (the last save of the high scores,
# status 0). Sent before the game runs, they end this script with the signal's status. Once this
# script has ended (with the game's own exit status) the X server stops and its folder goes.
#
# Nobody could click an alert box there: QUORVEL_NO_ALERT_BOX tells the game to write its alerts
# to the standard error stream and its log, and to go on as after OK.
set -euo pipefail
# shellcheck source=run-as-child.sh
. "$(dirname "$0")/run-as-child.sh"
run_as_child_catch
[ $# -ge 1 ] || { echo "usage: $0 <program> [arguments...]" >&2; exit 2; }
# shellcheck source=own-xvfb.sh
. "$(dirname "$0")/own-xvfb.sh"
start_own_xvfb || exit 1
echo "Virtual X server on $DISPLAY."
export QUORVEL_NO_ALERT_BOX=1
run_as_child "$@"
