#!/usr/bin/env bash
# A close signal while an alert box is up on a display ends the box as its OK button does, and the
# game then does what it does after OK or at a close request:
#  - the fatal alert (an X server without GLX, where the game cannot make its window) and SIGTERM:
#    the game ends with its fatal status;
#  - the sound-card alert (OpenAL told to use a driver that does not exist) and SIGINT or SIGHUP:
#    the game goes on without sound and closes through its quit phase, status 0.
# In each case the box goes, and no process of the game's remains. Each case has an X server of
# its own.
set -euo pipefail
bin=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d)
# Every process of the game (and of its box) carries this in its environment.
mark="QUORVEL_ALERT_SIGNAL_TEST=$$.$RANDOM"
gpid="" xpid=""
stop() {
  [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null || true
  for p in $(marked_processes "$mark"); do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  gpid="" xpid=""
}
trap 'stop; rm -rf "$work"' EXIT
cp "$src/content/config/settings.cfg" "$work/"
sed -i 's/^loglevel=.*/loglevel=finest/' "$work/settings.cfg"
cd "$work"
# The native box, not the file that other runs write alerts to.
unset QUORVEL_ALERT_LOG QUORVEL_NO_ALERT_BOX
# shellcheck source=../../scripts/own-xvfb.sh
. "$src/scripts/own-xvfb.sh"
# shellcheck source=alert-box.sh
. "$src/tests/e2e/alert-box.sh"
failed=0

# run <box title> <signal> <expected status> <sound driver> [Xvfb flags...]
run() {
  local title=$1 signal=$2 expected=$3 driver=$4
  shift 4
  local what="SIG$signal to the box \"$title\"" bad=""
  rm -f vrelk.log game.err
  start_own_xvfb -noreset "$@" || exit 1
  # As a terminal starts it: SIGINT at its default action (a script's background job ignores it).
  env --default-signal=INT "$mark" ALSOFT_DRIVERS="$driver" SDL_VIDEODRIVER=x11 "$bin" 2>game.err &
  gpid=$!
  local box
  wait_for_box "$title" "$gpid"
  if [ -z "$box" ]; then
    bad="no alert box appeared"
  else
    # Up for a while, as a box nobody answers is.
    sleep 1
    kill -0 "$gpid" 2>/dev/null || bad="the game ended while its box was up"
    kill "-$signal" "$gpid"
    local status
    if ! await_end "$gpid" 10; then
      bad="$bad; the game still runs 10 s after the signal"
    else
      gpid=""
      [ "$status" -eq "$expected" ] || bad="$bad; exit status $status, not $expected"
      if [ "$expected" -eq 0 ] && ! grep -q "Initializing phase: PHASE_QUIT$" vrelk.log; then
        bad="$bad; the game did not close through its quit phase"
      fi
      xwininfo -id "$box" >/dev/null 2>&1 && bad="$bad; the box is still up"
      local left=""
      for _ in $(seq 1 10); do
        left=$(marked_processes "$mark")
        [ -z "$left" ] && break
        sleep 0.2
      done
      [ -z "$left" ] || bad="$bad; processes remain: $(ps -o args= -p "$(echo "$left" | paste -sd,)" | cut -c1-80 | paste -sd'|')"
    fi
  fi
  stop
  if [ -n "$bad" ]; then
    echo "FAILED: $what: ${bad#; }"
    echo "--- log (last lines)"; tail -n 20 vrelk.log 2>/dev/null || true
    echo "--- stderr"; cat game.err 2>/dev/null || true
    failed=1
  else
    echo "$what: done"
  fi
}

run "Error" TERM 255 null -extension GLX
run "Could Not Initialize Sound" INT 0 no-such-driver
run "Could Not Initialize Sound" HUP 0 no-such-driver
exit $failed
