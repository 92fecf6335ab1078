# Sourced by the scripts that play whole games of the real program with xdotool, with $bin the
# game, $src the source tree and $shots the screenshot folder set. enter_game_folder makes the
# working folder and the X server; start_game sets pid and wid.

# Makes a working folder with the shipped settings, the log at finest (the phase lines are read
# from vrelk.log) and the sed expressions given, starts an X server of the script's own (the
# pointer and the windows of tests running alongside stay out of it) and enters the folder. With
# $long_folder set, the folder lies deep enough in folders of its own that its absolute path has
# at least that many characters, as a player's folder may. On exit the game, the processes in
# $others and the X server are ended and the folder removed.
enter_game_folder() {
  top=$(mktemp -d)
  work=$top
  while [ "${#work}" -lt "${long_folder:-0}" ]; do work=$work/saved-games-of-a-player; done
  mkdir -p "$work"
  pid= xpid= others=
  trap leave_game_folder EXIT
  # shellcheck source=../../scripts/own-xvfb.sh
  . "$src/scripts/own-xvfb.sh"
  start_own_xvfb -noreset || exit 1
  mkdir -p "$shots"
  cp "$src/content/config/settings.cfg" "$work/"
  sed -i -e 's/^loglevel=.*/loglevel=finest/' "$@" "$work/settings.cfg"
  cd "$work"
  export QUORVEL_ALERT_LOG="$work/alerts.txt"
}
leave_game_folder() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  for other in $others; do kill "$other" 2>/dev/null || true; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$top"
}

fail() {
  echo "FAILED: $*"
  echo "--- log (last lines)"; grep -v getBotDirection vrelk.log | tail -40 || true
  [ -s alerts.txt ] && { echo "--- alerts"; cat alerts.txt; }
  exit 1
}
phases() { grep -c "Initializing phase: $1\$" vrelk.log 2>/dev/null || true; }
# Waits until phase $1 has been set up $2 times (within $3 seconds).
wait_phase() {
  local limit=${3:-60}
  for _ in $(seq 1 $((limit * 10))); do
    [ "$(phases "$1")" -ge "$2" ] && { sleep 0.8; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1"
    sleep 0.1
  done
  fail "no $1 (#$2) within $limit s"
}
shot() { import -window "$wid" "$shots/$1.png"; echo "screenshot $1"; }
press() { xdotool key --window "$wid" "$@"; }
# Button down and up at once, as a quick click or a touchpad tap gives them: the game keeps both.
# A page that goes on at any input takes presses once it has been shown a moment (wait_phase
# waits long enough).
click() {
  xdotool windowraise "$wid" mousemove --window "$wid" "$1" "$2"
  sleep 0.2
  xdotool click 1
}

# Starts the game and waits for its window and the title page.
start_game() {
  "$bin" & pid=$!
  for _ in $(seq 1 100); do
    xdotool search --pid "$pid" --name '^Quorvel$' >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended early"
    sleep 0.2
  done
  # Other tests may have windows of the same name open: this run's is the one of its process.
  wid=$(xdotool search --pid "$pid" --name '^Quorvel$' | head -n 1)
  [ -n "$wid" ] || fail "no window"
  wait_phase PHASE_INTRO 1
}

# Walks the first level, shown in screenshot $1, to its nearest exit with mouse clicks along the
# route read from that screenshot.
walk_first_level() {
  local route x y c r
  route=$(python3 "$src/tests/e2e/maze_route.py" "$shots/$1.png") || fail "no route read from the maze"
  while read -r x y _; do
    c=$((x / 60)) r=$((y / 60))
    click "$x" "$y"
    for _ in $(seq 1 100); do
      grep getBotDirection vrelk.log | tail -n 1 | grep -q "avatarCurrent = MazeCell: x=$c, y=$r," && break
      sleep 0.1
    done
    sleep 0.5
  done <<< "$route"
}

# Once the title page's quit question has been answered: asks again while the game runs (a click
# lost on a loaded machine leaves no question to answer), then needs exit status 0 and no alert.
wait_for_quit() {
  local status=0
  for _ in 1 2 3 4; do
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
    click 700 509
    sleep 1
    press Return
  done
  wait "$pid" || status=$?
  pid=
  echo "exit status $status"
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ ! -s alerts.txt ] || fail "unexpected alert"
}
