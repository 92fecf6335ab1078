#!/usr/bin/env bash
# Takes the README's screenshots from the real game on an X server of its own: the title page,
# the credits, the journal page of the first level, the first jungle level a few seconds in, and
# a tiki level (reached with the console's level jump) with its flood spreading. Writes 800 x 600
# PNGs to docs/screenshots/ (or the folder given as the first argument). Then, into flood/ under
# that folder, the largest maze of every locale with its flood over about a third of it, for
# checking that walls, floor, flood, trail, hero and exits all read (about seven minutes of
# play). Needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-docs/screenshots}
case $out in /*) ;; *) out="$root/$out" ;; esac

# Build only the game; an existing build tree keeps its own options.
if [ -f "${BUILD_DIR:-build}/CMakeCache.txt" ]; then
  BUILD_TARGET=quorvel ./scripts/build.sh
else
  BUILD_TARGET=quorvel ./scripts/build.sh -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
fi
bin="$root/${BUILD_DIR:-build}/quorvel"

work=$(mktemp -d)
pid=
xpid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$root/scripts/own-xvfb.sh"
start_own_xvfb -noreset || exit 1
export ALSOFT_DRIVERS=null

# The shipped settings, with the console open (for the level jump) and a log that names phases.
cp content/config/settings.cfg "$work/"
sed -i -e 's/^letmebendit=.*/letmebendit=1/' -e 's/^loglevel=.*/loglevel=finest/' "$work/settings.cfg"
cd "$work"

fail() {
  echo "FAILED: $*"
  grep -v getBotDirection vrelk.log 2>/dev/null | tail -20 || true
  exit 1
}
phases() { grep -c "Initializing phase: $1\$" vrelk.log 2>/dev/null || true; }
# Waits until phase $1 has been set up $2 times, then lets the page finish drawing.
wait_phase() {
  for _ in $(seq 1 600); do
    [ "$(phases "$1")" -ge "$2" ] && { sleep 1; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1"
    sleep 0.1
  done
  fail "no $1 (#$2)"
}
mkdir -p "$out"
# shot <name> [folder]: the window as <folder>/<name>.png (the output folder by default).
shot() {
  local dir=${2:-$out}
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -resize '800x600>' -strip -define png:compression-level=9 "$dir/$1.png"
  # The textured pages are large in full colour; a 256-colour palette keeps them small.
  if [ "$(stat -c %s "$dir/$1.png")" -gt 400000 ]; then
    convert "$work/shot.png" -resize '800x600>' -strip -dither FloydSteinberg -colors 256 "PNG8:$dir/$1.png"
  fi
  echo "$dir/$1.png"
}
press() { xdotool key --window "$wid" "$@"; }
# Button down and up in separate frames; repeated until the phase appears (a click can land
# before a new page takes input).
click_until() {
  local phase=$1 count=$2 x=$3 y=$4
  for _ in 1 2 3 4 5; do
    xdotool windowraise "$wid" mousemove --window "$wid" "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    for _ in $(seq 1 100); do
      [ "$(phases "$phase")" -ge "$count" ] && { sleep 1; return 0; }
      sleep 0.1
    done
  done
  fail "no $phase after five clicks"
}

"$bin" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  xdotool search --pid "$pid" --name '^Quorvel$' >/dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended early"
  sleep 0.2
done
wid=$(xdotool search --pid "$pid" --name '^Quorvel$' | head -n 1)
[ -n "$wid" ] || fail "no window"

wait_phase PHASE_INTRO 1
shot title
# The credits, eleven seconds in: every heading and line inside the page; any key goes back.
click_until PHASE_CREDITS 1 700 180
sleep 10
shot credits
press space
wait_phase PHASE_INTRO 2
click_until PHASE_SETUP_LEVEL 1 700 48
shot loading
press space
wait_phase PHASE_PLAY_LEVEL 1
# A few steps down and to the right (a way blocked by a wall is simply not taken).
press Down
sleep 1
press Right
sleep 1.5
shot play-jungle

# The console's level jump ends this level; its results page and the next journal page follow.
press grave
sleep 0.5
xdotool type --window "$wid" --delay 40 "runuptheladder 11"
press Return
wait_phase PHASE_END_LEVEL 1
press space
wait_phase PHASE_SETUP_LEVEL 2
press space
wait_phase PHASE_PLAY_LEVEL 2
# The bot leads the explorer towards an exit; the lava, due eight seconds in, spreads behind him.
start=$(date +%s.%N)
press grave
sleep 0.5
xdotool type --window "$wid" --delay 40 spinrobotspin
press Return
sleep "$(echo "$start + 10 - $(date +%s.%N)" | bc)"
[ "$(phases PHASE_END_LEVEL)" -eq 1 ] || fail "the level ended before the flood spread"
shot play-tiki-flood

# The largest maze of each locale (levels 10, 20, 30, 40 and 50) and, but for the prison, whose
# largest mazes are all dark, one of the same size with other challenges (9, 18, 29 and 37), each
# with its flood over about a third of the maze and the explorer's trail behind him. The bot,
# still on, leads him towards the farthest exit and pages through the results and the journal;
# the mouse button held down on the maze keeps him from leaving through the exit. Each wait, in
# seconds from the level's start, is the flood delay and the time the flood takes, at the level's
# speed, to cover a third of a carved maze of that size (the median over many mazes; the share
# varies from maze to maze). Where a challenge darkens the maze, the shot shows what its lights
# show at that moment.
mkdir -p "$out/flood"
plays=2
ends=1
for entry in 9:24 10:24 18:32 20:31 29:42 30:42 37:50 40:48 50:55; do
  level=${entry%%:*} wait=${entry##*:}
  press grave
  sleep 0.5
  xdotool type --window "$wid" --delay 40 "runuptheladder $level"
  press Return
  ends=$((ends + 1))
  plays=$((plays + 1))
  wait_phase PHASE_END_LEVEL "$ends"
  xdotool mouseup 1
  wait_phase PHASE_PLAY_LEVEL "$plays"
  start=$(date +%s.%N)  # a second after the level started (wait_phase)
  xdotool mousemove --window "$wid" 300 300 mousedown 1
  sleep "$(echo "$start + $wait - 1 - $(date +%s.%N)" | bc)"
  [ "$(phases PHASE_END_LEVEL)" -eq "$ends" ] || fail "level $level ended before its flood spread"
  shot "flood-level-$level" "$out/flood"
done
xdotool mouseup 1

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
echo "screenshots done"
