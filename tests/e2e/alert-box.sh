# shellcheck shell=bash
# Sourced by the tests that look at the game's alert box on their X server, with $src the source
# tree; brings processes.sh along.

# shellcheck source=processes.sh
. "$src/tests/e2e/processes.sh"
#
# wait_for_box <title> <game pid>: sets box to the id of the shown box of that title, or to
# nothing when none is shown within 30 s or the game ended first. The box has no WM_CLASS and no
# _NET_WM_PID, and its name is UTF8_STRING, which this xdotool's search does not match: xwininfo
# finds it by name.
wait_for_box() {
  box=""
  for _ in $(seq 1 150); do
    box=$(xwininfo -name "$1" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') || true
    [ -n "$box" ] && xwininfo -id "$box" 2>/dev/null | grep -q "IsViewable" && return 0
    box=""
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.2
  done
}
