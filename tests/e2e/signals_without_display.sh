#!/usr/bin/env bash
# Signals to the game started without a display, as scripts/run.sh starts it (the part of it that
# starts the game, given as the third argument), at any moment of its start-up:
#  - Ctrl-C (SIGINT to the whole foreground process group, as a terminal sends it), and SIGTERM
#    or SIGHUP to the starter's own process alone (as `timeout` or a parent script sends them),
#    at several moments while the virtual X server starts: the run ends, and no process and no
#    folder of its own remain (the X server, whatever watches it, its temporary folder);
#  - SIGTERM to that process alone once the title page is up: the game, which took the starter's
#    place, closes as on a close request (the quit phase, status 0), and then nothing remains.
set -euo pipefail
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
# Every process of a run carries this in its environment, and every folder it makes lies in tmp/.
mark="QUORVEL_SIGNAL_TEST=$$.$RANDOM"
cleanup() {
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null || true
  for p in $(marked_processes "$mark"); do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir tmp
sed -i 's/^loglevel=.*/loglevel=finest/' settings.cfg
failed=0

# A run in the background (sound to OpenAL's null output, the test's environment); the moments
# count from its own process group.
start() {
  rm -f out.txt vrelk.log
  start_without_display "$mark" TMPDIR="$work/tmp" QUORVEL_STARTUP_TIMES=1
}

# finish <case> <seconds>: waits that long for the run to end, leaves its status in $status, and
# then a few seconds for anything of its own to go. Says what remains.
finish() {
  local what=$1 bad=""
  if ! await_end "$pid" "$2"; then
    bad="it still runs $2 s after the signal"
    kill -KILL -- "-$pid" 2>/dev/null || true
    await_end "$pid" 5 || true
  fi
  pid=""
  local left=""
  for _ in $(seq 1 25); do
    left=$(marked_processes "$mark")
    [ -z "$left" ] && [ -z "$(ls -A tmp)" ] && break
    sleep 0.2
  done
  if [ -n "$left" ]; then
    bad="$bad; processes remain: $(ps -o pid=,args= -p "$(echo "$left" | paste -sd,)" | cut -c1-100 | paste -sd'|')"
  fi
  [ -z "$(ls -A tmp)" ] || bad="$bad; folders remain: $(ls tmp | paste -sd' ')"
  # Left over from the case, they would be taken for the next case's.
  for p in $left; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf tmp/*
  if [ -n "$bad" ]; then
    echo "FAILED: $what: ${bad#; }"
    echo "--- output"; cat out.txt
    failed=1
  else
    echo "$what: ended with status $status, nothing left"
  fi
}

# Each signal at moments from the script's first steps, through the X server's start, to the
# game's first steps (once the starter has named the display).
for moment in 0.05 0.3 0.8 game; do
  for signal in INT TERM HUP; do
    start
    if [ "$moment" = game ]; then
      for _ in $(seq 1 300); do
        grep -q "^Virtual X server on" out.txt 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
    else
      sleep "$moment"
    fi
    if [ "$signal" = INT ]; then kill -INT -- "-$pid"; else kill "-$signal" "$pid"; fi
    finish "SIG$signal at $moment" 15
  done
done

# Once the game is up: SIGTERM to the starter's process alone reaches the game, in its place.
start
for _ in $(seq 1 150); do
  grep -q "^startup: title page ready" out.txt 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if grep -q "^startup: title page ready" out.txt; then
  sleep 0.5
  kill -TERM "$pid"
  finish "SIGTERM on the title page" 15
  if [ "$status" -ne 0 ] || ! grep -q "Initializing phase: PHASE_QUIT$" vrelk.log; then
    echo "FAILED: SIGTERM on the title page: status $status, or no quit phase: the game did not take the starter's place"
    echo "--- output"; cat out.txt
    echo "--- log (last lines)"; tail -n 20 vrelk.log 2>/dev/null || true
    failed=1
  fi
else
  echo "FAILED: no title page within 30 s"
  cat out.txt
  failed=1
fi
exit $failed
