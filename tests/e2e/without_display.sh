# shellcheck shell=bash
# Sourced by the tests that start the game as scripts/run.sh starts it without a display, with
# $1 the game, $2 the source tree and $3 the part of run.sh that starts the game. Enters a work
# folder holding the shipped settings; on exit the run's process group is killed and the folder
# removed (a script may define its own cleanup after sourcing this).
bin=$(realpath "$1") src=$(realpath "$2") starter=$(realpath "$3")
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
# shellcheck source=processes.sh
. "$src/tests/e2e/processes.sh"

# start_without_display [NAME=value...]: starts the game through the starter as a terminal starts a
# command (a session and process group of its own, SIGINT at its default action, which a script's
# background command would ignore), without a display and with the variables given; its output goes
# to out.txt and pid is set. Returns once the run's own process group exists, which setsid makes only
# after env has started: a terminal's foreground group exists before its command runs.
start_without_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QUORVEL_ALERT_LOG --default-signal=INT "$@" \
    setsid "$starter" "$bin" >out.txt 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    [ "$(ps -o pgid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$pid" ] && break
    sleep 0.01
  done
}
