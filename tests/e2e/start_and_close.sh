#!/usr/bin/env bash
# Starts the game in a fresh working directory with the shipped settings, waits for its window,
# takes a screenshot, asks it to close (SIGTERM, or the signal given, such as HUP for a closed
# terminal, arrives as a close request) and checks the exit status and the log. With "fifo-log"
# as the fifth argument, vrelk.log is a FIFO that nobody reads: the game must not wait for a
# reader, but log to the standard error stream, say so, and leave the FIFO as it is.
set -euo pipefail
bin=$1 src=$2 shots=$3 signal=${4:-TERM} log=${5:-file}
[ -n "${DISPLAY:-}" ] || { echo "needs a display (run under xvfb-run)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
[ -f "$src/content/config/settings.cfg" ] && cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
export QUORVEL_ALERT_LOG="$work/alerts.txt"
if [ "$log" = fifo-log ]; then
  mkfifo vrelk.log
  "$bin" 2>game.err & pid=$!
else
  "$bin" & pid=$!
fi
# What the game left to read (a FIFO is not read: nothing writes to it, so reading would wait).
leftovers() {
  [ -p vrelk.log ] || cat vrelk.log 2>/dev/null || true
  cat alerts.txt game.err 2>/dev/null || true
}
# Other tests on this display open windows of that name too: only this game's counts. Its window
# may be made again while the GL starts, so the one shot is looked up once more later.
window() { xdotool search --all --pid "$pid" --name '^Quorvel$' 2>/dev/null | head -n 1; }
found=""
for _ in $(seq 1 100); do
  found=$(window) && [ -n "$found" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the game ended early"; leftovers; exit 1; }
  sleep 0.2
done
[ -n "$found" ] || { echo "no window"; leftovers; kill -9 "$pid"; exit 1; }
sleep 2
wid=$(window) || true
[ -n "$wid" ] || wid=$found
geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk '{print $2}')
import -window "$wid" "$shots/start.png"
kill -"$signal" "$pid"
status=0
wait "$pid" || status=$?
echo "window $geometry, exit status $status"
[ "$geometry" = "800x600" ] || { echo "window is not 800x600"; exit 1; }
[ ! -s alerts.txt ] || { echo "unexpected alert:"; cat alerts.txt; exit 1; }
if [ "$log" = fifo-log ]; then
  [ "$status" -eq 0 ] || { echo "exit status $status"; cat game.err; exit 1; }
  [ -p vrelk.log ] || { echo "vrelk.log is no longer the FIFO"; exit 1; }
  grep -qF "Could not create vrelk.log, logging to the standard error stream only: IOError: vrelk.log (not a regular file)" game.err ||
    { echo "no warning naming the log on the standard error stream:"; cat game.err; exit 1; }
  echo "standard error:"; cat game.err
  exit 0
fi
[ "$status" -eq 0 ] || { echo "exit status $status"; cat vrelk.log; exit 1; }
[ -f vrelk.log ] || { echo "no vrelk.log"; exit 1; }
echo "log:"; cat vrelk.log
