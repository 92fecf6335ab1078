#!/usr/bin/env bash
# Started without a display, as scripts/run.sh starts it (the part of it that starts the game,
# given as the third argument), the game is on a virtual X server that nobody sees: an alert must
# wait for no click. With a damaged media/font.qxf in its working directory the start fails; the
# alert's title and text go to the standard error stream and the log, and the game ends by itself
# with its fatal status. Then nothing of the run remains.
set -euo pipefail
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
mkdir -p media tmp
printf 'QXF?this is not a font' >media/font.qxf
fail() {
  echo "FAILED: $*"
  echo "--- output"; cat out.txt 2>/dev/null || true
  echo "--- log (last lines)"; tail -n 20 vrelk.log 2>/dev/null || true
  exit 1
}

# With no file for its alerts (the helper unsets QUORVEL_ALERT_LOG): what the game does by itself.
start_without_display TMPDIR="$work/tmp"
await_end "$pid" 30 || fail "the game still runs 30 s later: it waits for a click on an alert nobody sees"
pid=""
echo "exit status $status"
[ "$status" -eq 255 ] || fail "exit status $status, not 255"
# The alert, as its title and text (the words between the sentences may change).
grep -q "^Error: An error was encountered\." out.txt || fail "the alert's title and text are not on stderr"
grep -q "^  Error: .*font\.qxf" out.txt || fail "the alert does not name the damaged file"
tr '\n' ' ' <vrelk.log | grep -q "Error: An error was encountered\..*  Error: .*font\.qxf" ||
  fail "the alert is not in the log"
# The X server and its folder go with the game.
for _ in $(seq 1 25); do
  [ -z "$(ls -A tmp)" ] && break
  sleep 0.2
done
[ -z "$(ls -A tmp)" ] || fail "the virtual X server's folder remains: $(ls tmp)"
echo "alert without display done"
