# Sourced by scripts that drive the real game: start_own_xvfb <folder> starts an X server of the
# script's own (so the pointer and windows of anything else running stay out of it), exports its
# DISPLAY, sets xpid to its process and returns once it takes clients. The caller kills $xpid.
start_own_xvfb() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/display.txt" 2>/dev/null &
  xpid=$!
  for _ in $(seq 1 50); do [ -s "$folder/display.txt" ] && break; sleep 0.1; done
  [ -s "$folder/display.txt" ] || { echo "the X server did not start"; return 1; }
  export DISPLAY=":$(head -n 1 "$folder/display.txt")"
  # The game must find the server taking clients, or SDL falls back to a driver without cursors.
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "the X server on $DISPLAY takes no clients"; return 1; }
}
