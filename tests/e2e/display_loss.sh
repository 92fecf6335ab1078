#!/usr/bin/env bash
# The game must end promptly when its X server goes away under it: once with the server killed
# alone (the loss is logged and the status is non-zero), and a few times with the server and the
# game signalled together, as Ctrl-C or a time-out does to an xvfb-run group. Each round starts
# its own X server, so the display the other tests use is never touched.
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

# shellcheck source=../../scripts/own-xvfb.sh
source "$src/scripts/own-xvfb.sh"

# Starts an X server on a free display and, once it takes clients, the game on it (on that
# server, never another video driver); waits for the game's window. A game that could not reach
# a freshly started server (seen under heavy load) is tried again on a new one.
start() {
  for attempt in 1 2 3; do
    rm -f vrelk.log display.txt game.err
    start_own_xvfb -noreset || exit 1
    SDL_VIDEODRIVER=x11 "$bin" 2>game.err &
    gpid=$!
    for _ in $(seq 1 100); do
      xdotool search --name '^Quorvel$' >/dev/null 2>&1 && return 0
      kill -0 "$gpid" 2>/dev/null || break
      sleep 0.2
    done
    kill -0 "$gpid" 2>/dev/null && { echo "no window"; exit 1; }
    wait "$gpid" 2>/dev/null || true
    gpid=""
    if [ "$attempt" -lt 3 ] && grep -q "SDL video: x11 not available" vrelk.log game.err 2>/dev/null; then
      echo "the game could not reach its X server; again on a new one"
      kill -KILL "$xpid" 2>/dev/null || true
      wait "$xpid" 2>/dev/null || true
      xpid=""
      continue
    fi
    echo "the game ended early"
    cat vrelk.log game.err 2>/dev/null
    exit 1
  done
}

# Waits a few seconds for the game to end; leaves its status in $status.
expect_exit() {
  for _ in $(seq 1 25); do
    kill -0 "$gpid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$gpid" 2>/dev/null; then
    echo "$1: the game still runs 5 seconds after its display went away"
    exit 1
  fi
  status=0
  wait "$gpid" || status=$?
  gpid=""
  wait "$xpid" 2>/dev/null || true
  xpid=""
  echo "$1: exit status $status"
}

start
kill -KILL "$xpid"
expect_exit "server killed"
[ "$status" -ne 0 ] || { echo "a lost display must end with a non-zero status"; exit 1; }
grep -q "Lost the connection to the display" vrelk.log || { echo "the loss is not in the log:"; cat vrelk.log; exit 1; }

for round in 1 2 3; do
  start
  kill -TERM "$xpid" "$gpid"
  expect_exit "server and game signalled together ($round)"
done
