#!/usr/bin/env bash
# Without a display the game ends at start-up and names the cause: no DISPLAY, or an X display
# that cannot be opened, whether SDL chooses its driver or is told to use X. The cause is the
# first failure, in the log, on stderr and in the alert (written to a file here), not an error
# of something that needed the display later.
set -euo pipefail
bin=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/content/config/settings.cfg" "$work/"
cd "$work"

# A display number no X server answers on: no socket and no lock file.
absent=""
for n in $(seq 47 89); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then absent=":$n"; break; fi
done
[ -n "$absent" ] || { echo "no free display number"; exit 1; }

failed=0
# run <what> <expected cause> <env assignments...>
run() {
  local what=$1 cause=$2
  shift 2
  rm -f vrelk.log alerts.txt game.err
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QUORVEL_ALERT_LOG="$work/alerts.txt" "$@" timeout 60 "$bin" 2>game.err || status=$?
  local bad=""
  [ "$status" -eq 255 ] || bad="exit status $status, not 255"
  for f in vrelk.log game.err alerts.txt; do
    [ -f "$f" ] || { bad="$bad; no $f"; continue; }
    grep -qF "PlatformError: SDL video: " "$f" || bad="$bad; $f does not name the video failure"
    grep -qF "$cause" "$f" || bad="$bad; $f does not give the cause '$cause'"
    ! grep -qi "cursor" "$f" || bad="$bad; $f reports a cursor error"
  done
  grep -qF "Error on startup: PlatformError: SDL video: " vrelk.log 2>/dev/null || bad="$bad; the log's entry is not the start-up error"
  # The alert in its own words, two blanks each.
  grep -qxF "An error was encountered.  Please contact customer support." alerts.txt 2>/dev/null &&
    grep -qF "  Error: PlatformError: SDL video: " alerts.txt || bad="$bad; the alert does not give the fatal text"
  if [ -n "$bad" ]; then
    echo "$what: ${bad#; }"
    echo "--- vrelk.log"; cat vrelk.log 2>/dev/null || true
    echo "--- stderr"; cat game.err 2>/dev/null || true
    echo "--- alerts"; cat alerts.txt 2>/dev/null || true
    failed=1
  else
    echo "$what: $(grep -F "Error on startup" vrelk.log | sed 's/.*Error on startup: //')"
  fi
}

run "no DISPLAY" "DISPLAY is not set"
run "no X server on $absent" "the X display \"$absent\" could not be opened" DISPLAY="$absent"
run "X asked for, no DISPLAY" "DISPLAY is not set" SDL_VIDEODRIVER=x11
exit $failed
