#!/usr/bin/env bash
# SIGPIPE does not end the game: a write to a pipe nobody reads any more fails where it is made.
#  1. SIGPIPE sent to the running game: it goes on; a close request (SIGTERM) then ends it with 0.
#  2. Its standard error stream a pipe whose reader has gone, and vrelk.log a FIFO, so that the
#     log goes to that stream from the first line: the title page still comes up, and a close
#     request ends the game with 0.
# Both start the game with SIGPIPE at its default action, whatever the test runner set.
set -euo pipefail
bin=$1 src=$2
[ -n "${DISPLAY:-}" ] || { echo "needs a display (run under xvfb-run)"; exit 1; }
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
export QUORVEL_ALERT_LOG="$work/alerts.txt"
fail() {
  echo "FAILED: $*"
  [ -f vrelk.log ] && [ ! -p vrelk.log ] && { echo "--- log"; cat vrelk.log; }
  [ -s alerts.txt ] && { echo "--- alerts"; cat alerts.txt; }
  exit 1
}
# Waits for the game's own window (other tests on this display open windows of that name too);
# fails with the game's status if it ended first.
wait_window() {
  for _ in $(seq 1 100); do
    xdotool search --all --pid "$pid" --name '^Quorvel$' >/dev/null 2>&1 && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      pid=""
      fail "$1: the game ended early with status $status"
    fi
    sleep 0.2
  done
  fail "$1: no window"
}
# Asks the game to close and checks that it ends with 0.
close_game() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  echo "$1: exit status $status"
  [ "$status" -eq 0 ] || fail "$1: exit status $status, not 0"
  [ ! -s alerts.txt ] || fail "$1: unexpected alert"
}

env --default-signal=PIPE "$bin" 2>game.err &
pid=$!
wait_window "SIGPIPE"
sleep 0.5
kill -PIPE "$pid"
sleep 1
kill -0 "$pid" 2>/dev/null || { wait "$pid" || echo "exit status $?"; pid=""; fail "SIGPIPE ended the game"; }
close_game "SIGPIPE"
! grep -q " S\] " vrelk.log || fail "SEVERE lines in the log"

rm -f vrelk.log
mkfifo vrelk.log
python3 -c '
import os, signal, sys
r, w = os.pipe()
os.close(r)  # nobody reads what the game writes to its standard error stream
os.dup2(w, 2)
os.close(w)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])
' "$bin" &
pid=$!
wait_window "standard error a broken pipe"
sleep 1
close_game "standard error a broken pipe"
[ -p vrelk.log ] || fail "vrelk.log is no longer the FIFO"
echo "broken-pipe done"
