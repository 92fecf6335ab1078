#!/usr/bin/env bash
# Ctrl-C in the terminal of a game that scripts/run.sh started without a display (the part of it
# that starts the game, given as the third argument): the terminal sends SIGINT to the whole
# foreground process group. The game must close as on a close request (the quit phase, status 0,
# no lost display in the log), and the virtual X server must end after it.
set -euo pipefail
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
sed -i 's/^loglevel=.*/loglevel=finest/' settings.cfg
fail() {
  echo "FAILED: $*"
  echo "--- output"; cat out.txt 2>/dev/null || true
  echo "--- log (last lines)"; tail -n 30 vrelk.log 2>/dev/null || true
  exit 1
}

# Sound to OpenAL's null output (the test's environment).
start_without_display QUORVEL_ALERT_LOG="$work/alerts.txt" QUORVEL_STARTUP_TIMES=1
for _ in $(seq 1 150); do
  grep -q "^startup: title page ready" out.txt 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended early"
  sleep 0.2
done
grep -q "^startup: title page ready" out.txt || fail "no title page within 30 s"
display=$(sed -n 's/^Virtual X server on \(:[0-9]*\)\.$/\1/p' out.txt)
[ -n "$display" ] || fail "the display used is not named"
sleep 0.5

kill -INT -- "-$pid"
await_end "$pid" 10 || fail "the game still runs 10 seconds after Ctrl-C"
pid=""
echo "exit status $status"
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
! grep -q "Lost the connection to the display" vrelk.log out.txt || fail "the display was lost under the game"
grep -q "Initializing phase: PHASE_QUIT$" vrelk.log || fail "the game did not close through its quit phase"
[ ! -s alerts.txt ] || fail "unexpected alert: $(cat alerts.txt)"
# Then the X server ends (its socket goes with it).
for _ in $(seq 1 25); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] || break
  sleep 0.2
done
[ ! -e "/tmp/.X11-unix/X${display#:}" ] || fail "the X server on $display still runs after the game ended"
echo "ctrl-c done"
