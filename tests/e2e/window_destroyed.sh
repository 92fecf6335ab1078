#!/usr/bin/env bash
# Another X client destroys the game's window while the game runs (xdotool windowclose, an
# XDestroyWindow): the game must end as it does when it loses its display, with the cause in its
# log and a non-zero status, rather than be ended silently by Xlib. The run has an X server of
# its own.
set -euo pipefail
bin=$1 src=$2
work=$(mktemp -d)
xpid="" gpid=""
cleanup() {
  [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill -KILL "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
export QUORVEL_ALERT_LOG="$work/alerts.txt"
fail() {
  echo "FAILED: $*"
  echo "--- log"; cat vrelk.log 2>/dev/null || true
  echo "--- stderr"; cat game.err 2>/dev/null || true
  exit 1
}

# shellcheck source=../../scripts/own-xvfb.sh
source "$src/scripts/own-xvfb.sh"
# shellcheck source=processes.sh
source "$src/tests/e2e/processes.sh"
start_own_xvfb -noreset || exit 1
SDL_VIDEODRIVER=x11 "$bin" 2>game.err &
gpid=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --pid "$gpid" --name '^Quorvel$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  kill -0 "$gpid" 2>/dev/null || fail "the game ended early"
  sleep 0.2
done
[ -n "$wid" ] || fail "no window"
# The title page is up and drawing.
for _ in $(seq 1 100); do
  grep -q "Initializing phase: PHASE_INTRO$" vrelk.log 2>/dev/null && break
  sleep 0.1
done
sleep 0.5

xdotool windowclose "$wid"
await_end "$gpid" 5 || fail "the game still runs 5 seconds after its window was destroyed"
gpid=""
echo "exit status $status"
[ "$status" -eq 255 ] || fail "exit status $status, not that of a lost display (255)"
hex=$(printf '0x%x' "$wid")
grep -E "^\[[^]]* S\] .* -- Lost the game's window: X error (GLX)?Bad(Drawable|Window)[^]]* on resource $hex$" vrelk.log ||
  fail "no SEVERE line naming the lost window $hex"
! grep -q "X Error of failed request" game.err || fail "Xlib's own handler ended the game"
echo "window-destroyed done"
