#!/usr/bin/env bash
# Starts the game in a fresh working directory with the shipped settings, waits for its window,
# takes a screenshot, asks it to close (SIGTERM, or the signal given, such as HUP for a closed
# terminal, arrives as a close request) and checks the exit status and the log.
set -euo pipefail
bin=$1 src=$2 shots=$3 signal=${4:-TERM}
[ -n "${DISPLAY:-}" ] || { echo "needs a display (run under xvfb-run)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
[ -f "$src/content/config/settings.cfg" ] && cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
export QUORVEL_ALERT_LOG="$work/alerts.txt"
"$bin" & pid=$!
# Other tests on this display open windows of that name too: only this game's counts. Its window
# may be made again while the GL starts, so the one shot is looked up once more later.
window() { xdotool search --all --pid "$pid" --name '^Quorvel$' 2>/dev/null | head -n 1; }
found=""
for _ in $(seq 1 100); do
  found=$(window) && [ -n "$found" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the game ended early"; cat vrelk.log alerts.txt 2>/dev/null; exit 1; }
  sleep 0.2
done
[ -n "$found" ] || { echo "no window"; kill "$pid"; exit 1; }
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
[ "$status" -eq 0 ] || { echo "exit status $status"; cat vrelk.log; exit 1; }
[ -f vrelk.log ] || { echo "no vrelk.log"; exit 1; }
[ ! -s alerts.txt ] || { echo "unexpected alert:"; cat alerts.txt; exit 1; }
echo "log:"; cat vrelk.log
