#!/usr/bin/env bash
# Runs the given program (the game and its arguments) on a virtual X server of its own, for a
# machine without a display: it runs, but nobody sees its window.
#
# Ctrl-C in the terminal sends SIGINT to the whole foreground process group. The X server therefore
# runs in a session of its own, out of that group, and the program takes this script's place (exec):
# Ctrl-C reaches only the game, which closes as on its window's close button (the last save of
# the high scores, status 0). A watcher, in a session of its own too, stops the X server once the
# game has ended, and the caller gets the game's own exit status.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <program> [arguments...]" >&2; exit 2; }
folder=$(mktemp -d)
# -displayfd: the server picks a free display and writes its number once it takes clients.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" </dev/null >"$folder/server.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do
  [ -s "$folder/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$folder/display" ]; then
  echo "The virtual X server did not start:" >&2
  cat "$folder/server.log" >&2
  kill -TERM "$xpid" 2>/dev/null || true
  rm -rf "$folder"
  exit 1
fi
DISPLAY=":$(head -n 1 "$folder/display")"
export DISPLAY
echo "Virtual X server on $DISPLAY."
# Once this process (the game, after the exec below) has ended, the server goes too.
# shellcheck disable=SC2016  # the watcher's own arguments
setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.2; done
  kill -TERM "$2" 2>/dev/null
  rm -rf "$3"' watcher "$$" "$xpid" "$folder" </dev/null >/dev/null 2>&1 &
exec "$@"
