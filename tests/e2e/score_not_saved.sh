#!/usr/bin/env bash
# A game of the real program whose score cannot be saved, driven with xdotool: the first level is
# walked with mouse clicks, then the hero stands still on level 2 and drowns on every life. While
# the name is typed, another process holds the table's lock (as a second copy of the game does
# while it saves) for longer than the game waits.
# Confirming the name must bring up the notice over the game-over page at once (screenshot), the
# log must name the failure, and the pages must go on as always once it is answered. The working
# folder's path is long: the notice names the file in it, wrapped inside the notice's box. The lock
# is then let go: the game keeps its word and saves the score when it closes. Screenshots go to the
# given folder. The run has an X server of its own.
set -euo pipefail
bin=$1 src=$2 shots=$3
# shellcheck source=drive_game.sh
. "$src/tests/e2e/drive_game.sh"
long_folder=150
enter_game_folder

# The pixels that differ between two screenshots.
differing() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 >/dev/null | cut -d' ' -f1 || true; }

start_game
click 700 48
wait_phase PHASE_SETUP_LEVEL 1 20
press space
wait_phase PHASE_PLAY_LEVEL 1
sleep 0.5
shot 00-level-1
walk_first_level 00-level-1
wait_phase PHASE_END_LEVEL 1 20
press space
wait_phase PHASE_SETUP_LEVEL 2
press space
wait_phase PHASE_PLAY_LEVEL 2
for life in 1 2 3; do
  wait_phase PHASE_END_LEVEL $((1 + life)) 120
  press space
  [ "$life" -lt 3 ] && wait_phase PHASE_PLAY_LEVEL $((2 + life))
done
wait_phase PHASE_GAME_OVER 1
xdotool type --window "$wid" --delay 60 Tester
sleep 0.3
shot 01-name-typed

# Another copy saving: it holds the lock until this script lets it go.
(exec 9>>highscores.dat.lock && flock 9 && exec sleep 600) & lockpid=$!
others=$lockpid
for _ in $(seq 1 50); do flock -n highscores.dat.lock true || break; sleep 0.1; done
flock -n highscores.dat.lock true && fail "the lock was not taken"
press Return
for _ in $(seq 1 100); do grep -q "Could not process high score" vrelk.log && break; sleep 0.1; done
grep -F "Could not process high score: IOError: " vrelk.log | grep -F "highscores.dat.lock" ||
  fail "the log does not name the failure"
sleep 1
shot 02-not-saved
# The notice waits for its answer: a key the page would take goes nowhere.
press space
sleep 1
[ "$(phases PHASE_HIGHSCORES)" -eq 0 ] || fail "the page went on: no notice over it"
kill "$lockpid"; wait "$lockpid" 2>/dev/null || true; others=
# Answered, the notice goes and the page takes its key again.
press Return
sleep 0.8
shot 03-game-over-again
changed=$(differing 02-not-saved 03-game-over-again)
echo "pixels of the notice: $changed"
[ "${changed:-0}" -gt 20000 ] || fail "no notice over the game-over page"
# All that the notice drew, its text too, lies in its box: 540 x 240 in the middle of the window.
read -r w h x y < <(convert "$shots/02-not-saved.png" "$shots/03-game-over-again.png" -compose difference \
  -composite -format '%@\n' info: | tr 'x+' '  ')
echo "the notice drew in ${w}x${h} at ($x, $y)"
if [ "$x" -lt 130 ] || [ "$y" -lt 180 ] || [ $((x + w)) -gt 670 ] || [ $((y + h)) -gt 420 ]; then
  fail "the notice drew outside its box"
fi
press space
wait_phase PHASE_HIGHSCORES 1 10
shot 04-highscores
[ ! -e highscores.dat ] || fail "saved before the close"
press Escape
wait_phase PHASE_INTRO 2
# Quit, confirmed.
click 700 509
sleep 1
press Return
wait_for_quit
grep -q Tester highscores.dat || fail "the close did not save the score"
grep -q "Lost the high score" vrelk.log && fail "a score was lost"
echo "score-not-saved run done"
