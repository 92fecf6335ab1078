#!/usr/bin/env bash
# On an X server without GLX the game cannot make its OpenGL window and ends at start-up with its
# modal alert box. The box must be readable: wholly inside the screen, at 1024 x 768 and at
# 800 x 600, its text wrapped rather than cut off at both ends. Pressing Return closes it, and the
# game then ends with the fatal status. Each screen gets an X server of its own; the screenshots
# go to <screenshots>/alert-<width>x<height>.png.
set -euo pipefail
bin=$1 src=$2 shots=$3
mkdir -p "$shots"
work=$(mktemp -d)
xpid="" gpid=""
stop() {
  [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && { kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; } || true
  gpid="" xpid=""
}
trap 'stop; rm -rf "$work"' EXIT
cp "$src/content/config/settings.cfg" "$work/"
cd "$work"
# The native box, not the file that other runs write alerts to.
unset QUORVEL_ALERT_LOG
# shellcheck source=alert-box.sh
. "$src/tests/e2e/alert-box.sh"
failed=0

# run <width> <height> <fullscreen>
run() {
  local width=$1 height=$2 size="$1x$2"
  local bad=""
  sed -i "s/^fullscreen=.*/fullscreen=$3/" settings.cfg
  rm -f vrelk.log game.err display.txt
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -extension GLX 3>display.txt 2>/dev/null &
  xpid=$!
  for _ in $(seq 1 50); do [ -s display.txt ] && break; sleep 0.1; done
  [ -s display.txt ] || { echo "$size: the X server did not start"; stop; failed=1; return; }
  export DISPLAY=":$(head -n 1 display.txt)"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

  SDL_VIDEODRIVER=x11 "$bin" 2>game.err &
  gpid=$!
  # xwininfo finds the box, xdotool does the rest.
  local box
  wait_for_box Error "$gpid"
  if [ -z "$box" ]; then
    bad="no alert box appeared"
  else
    sleep 0.5
    import -window root "$shots/alert-$size.png"
    local geometry x y w h
    geometry=$(xdotool getwindowgeometry --shell "$box")
    x=$(sed -n 's/^X=//p' <<<"$geometry") y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry") h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    echo "$size: box ${w}x${h} at $x,$y"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$width" ] || [ $((y + h)) -gt "$height" ]; then
      bad="the box ${w}x${h} at $x,$y does not lie inside the $size screen"
    fi
    xdotool key --window "$box" Return 2>/dev/null
  fi
  local status
  if ! await_end "$gpid" 5; then
    bad="$bad; the game still runs after the box was closed"
  else
    gpid=""
    [ "$status" -eq 255 ] || bad="$bad; exit status $status, not 255"
  fi
  grep -qF "Error on startup: IllegalStateError: An error occurred initializing OpenGL.  Error: IllegalStateError: Unable to initialize OpenGL: " vrelk.log ||
    bad="$bad; the log does not give the OpenGL failure in the alert's words"
  stop
  if [ -n "$bad" ]; then
    echo "$size: ${bad#; }"
    echo "--- vrelk.log"; cat vrelk.log 2>/dev/null || true
    echo "--- stderr"; cat game.err 2>/dev/null || true
    failed=1
  fi
}

# A screen of 800 x 600 leaves no room for the window: full screen, where GLX fails as well.
run 1024 768 false
run 800 600 true
exit $failed
