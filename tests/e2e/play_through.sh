#!/usr/bin/env bash
# Two games of the real program under the test run's X server, driven with xdotool:
#  1. title -> start -> loading page -> a key -> play; the console turns the bot on; the bot
#     escapes two levels by itself; Escape and OK return to the title page.
#  2. the first level walked with mouse clicks along the route read from a screenshot; on level 2
#     the hero stands still and drowns on every life -> a double Return on the last death page ->
#     game over with the name entry still open -> a name typed -> the high-score table shows it
#     and highscores.dat holds it -> credits -> title -> quit.
# Screenshots of every page go to the given folder; the exit status must be 0. The run has an X
# server of its own.
set -euo pipefail
bin=$1 src=$2 shots=$3
# shellcheck source=drive_game.sh
. "$src/tests/e2e/drive_game.sh"
enter_game_folder -e 's/^letmebendit=.*/letmebendit=1/'
grep -q '^letmebendit=1' settings.cfg || printf '\nletmebendit=1\n' >> settings.cfg

start_game
shot 01-title

# --- game 1: the bot --------------------------------------------------------------------------
# One click on Start Game starts a game.
click 700 48
wait_phase PHASE_SETUP_LEVEL 1 20
shot 02-loading
press space
wait_phase PHASE_PLAY_LEVEL 1
shot 03-play
press grave
sleep 0.5
xdotool type --window "$wid" --delay 40 spinrobotspin
sleep 0.4
shot 04-console
press Return
sleep 1.5
shot 05-bot-walking
wait_phase PHASE_PLAY_LEVEL 2 90
shot 06-bot-level-2
wait_phase PHASE_PLAY_LEVEL 3 90
shot 07-bot-level-3
press Escape
sleep 0.5
shot 08-quit-question
press Return
wait_phase PHASE_INTRO 2
shot 09-title-again

# --- game 2: walked, then drowned ---------------------------------------------------------------
click 700 48
wait_phase PHASE_SETUP_LEVEL 4 20
press space
wait_phase PHASE_PLAY_LEVEL 4
sleep 0.5
shot 10-level-1
walk_first_level 10-level-1
wait_phase PHASE_END_LEVEL 3 20
shot 11-results
press space
wait_phase PHASE_SETUP_LEVEL 5
shot 12-loading-level-2
press space
wait_phase PHASE_PLAY_LEVEL 5
for life in 1 2 3; do
  wait_phase PHASE_END_LEVEL $((3 + life)) 120
  shot "13-death-$life"
  if [ "$life" -lt 3 ]; then
    press space
    wait_phase PHASE_PLAY_LEVEL $((5 + life))
  else
    # A quick double Return on the last death page: the second is the death page's too, and the
    # name entry that comes up with the game-over page must not take it as an empty name.
    press --delay 120 Return Return
  fi
done
wait_phase PHASE_GAME_OVER 1
[ ! -e highscores.dat ] || fail "the second Return confirmed the name entry before it was seen"
shot 14-game-over-name
xdotool type --window "$wid" --delay 60 Tester
sleep 0.3
shot 15-name-typed
press Return
for _ in $(seq 1 200); do [ -f highscores.dat ] && break; sleep 0.1; done
[ -f highscores.dat ] || fail "no highscores.dat"
grep -q Tester highscores.dat || fail "highscores.dat does not hold the name"
# The page beneath takes presses once it has been shown a moment again.
sleep 0.8
press space
wait_phase PHASE_HIGHSCORES 1
sleep 0.5
shot 16-highscores
press space
wait_phase PHASE_CREDITS 1
shot 17-credits
press Escape
wait_phase PHASE_INTRO 3
shot 18-title-last
click 700 509
sleep 0.5
shot 19-quit-question
press Return
wait_for_quit
echo "play-through done"
