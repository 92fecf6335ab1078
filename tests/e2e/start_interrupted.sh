#!/usr/bin/env bash
# The start of the game without a display, as scripts/run.sh starts it (the part of it that starts
# the game, given as the third argument), stopped at a moment that stand-ins hold open: an `Xvfb`
# that starts half a second late, so that the starter surely waits for it, and a `sleep` first on
# the PATH that, called by the starter, says so and lasts until the test lets it end, or ends with
# status 0 on SIGINT (as a program that takes Ctrl-C as a request to finish may).
#  - Ctrl-C (SIGINT to the run's process group), SIGTERM or SIGHUP to the starter while it waits
#    for its X server: the start ends with the signal's status, the game never runs, and nothing
#    of the run remains.
#  - SIGKILL to the X server's guardian while the starter waits for the server, and once the game
#    is up: the server never outlives the game, and nothing of the run remains (no folder either).
set -euo pipefail
# shellcheck source=without_display.sh
. "$(dirname "$0")/without_display.sh"
# Every process of a run carries this in its environment, and every folder it makes lies in tmp/.
mark="QUORVEL_START_TEST=$$.$RANDOM"
cleanup() {
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null || true
  for p in $(marked_processes "$mark"); do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir tmp stand-ins
sed -i 's/^loglevel=.*/loglevel=finest/' settings.cfg
cat >stand-ins/sleep <<EOF
#!/usr/bin/env bash
trap 'exit 0' INT
if tr '\\0' ' ' <"/proc/\$PPID/cmdline" | grep -q run-on-virtual-display; then
  echo "\$PPID" >>"$work/sleepers.txt"
  while [ ! -e "$work/release" ]; do $(command -v sleep) 0.05 & wait; done
fi
$(command -v sleep) "\$@" &
wait
EOF
cat >stand-ins/Xvfb <<EOF
#!/usr/bin/env bash
$(command -v sleep) 0.5
exec $(command -v Xvfb) "\$@"
EOF
chmod +x stand-ins/*
failed=0

start() {
  rm -f out.txt vrelk.log sleepers.txt release
  start_without_display "$mark" TMPDIR="$work/tmp" QUORVEL_STARTUP_TIMES=1 PATH="$work/stand-ins:$PATH"
}

# await_starter_sleep: waits (up to 30 s) until the starter (the run's first process) sleeps; it
# then sleeps until release is made.
await_starter_sleep() {
  for _ in $(seq 1 300); do
    grep -qx "$pid" sleepers.txt 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The run's X server guardian.
guardian() {
  local p
  for p in $(marked_processes "$mark"); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q "own-xvfb.sh" && echo "$p"
  done
  return 0
}

# finish <expected status> <seconds>: waits that long for the run to end, then a few seconds
# for anything of its own to go. Sets bad to what is wrong.
finish() {
  local expected=$1
  bad=""
  if ! await_end "$pid" "$2"; then
    bad="it still runs $2 s later"
    kill -KILL -- "-$pid" 2>/dev/null || true
    await_end "$pid" 5 || true
  elif [ "$status" != "$expected" ]; then
    bad="status $status, not $expected"
  fi
  pid=""
  local left=""
  for _ in $(seq 1 50); do
    left=$(marked_processes "$mark")
    [ -z "$left" ] && [ -z "$(ls -A tmp)" ] && break
    sleep 0.2
  done
  if [ -n "$left" ]; then
    bad="$bad; processes remain: $(ps -o pid=,args= -p "$(echo "$left" | paste -sd,)" | cut -c1-100 | paste -sd'|')"
  fi
  [ -z "$(ls -A tmp)" ] || bad="$bad; folders remain: $(ls tmp | paste -sd' ')"
  for p in $left; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf tmp/*
}

report() {
  if [ -n "$2" ]; then
    echo "FAILED: $1: ${2#; }"
    echo "--- output"; cat out.txt
    echo "--- log (last lines)"; tail -n 20 vrelk.log 2>/dev/null || true
    failed=1
  else
    echo "$1: done"
  fi
}

# A close signal while the starter waits for its server.
while read -r signal expected; do
  start
  if ! await_starter_sleep; then
    report "SIG$signal while the server starts" "the starter never waited for its server"
    continue
  fi
  if [ "$signal" = INT ]; then kill -INT -- "-$pid"; else kill "-$signal" "$pid"; fi
  : >release
  finish "$expected" 15
  [ ! -e vrelk.log ] || bad="$bad; the game was started"
  report "SIG$signal while the server starts" "$bad"
done <<'EOF'
INT 130
TERM 143
HUP 129
EOF

# SIGKILL to the guardian while the starter waits for the server: the start fails.
start
if await_starter_sleep && [ -n "$(guardian)" ]; then
  kill -KILL "$(guardian)"
  : >release
  finish 1 30
  [ ! -e vrelk.log ] || bad="$bad; the game was started"
  grep -q "The virtual X server did not start" out.txt || bad="$bad; the starter did not say the server did not start"
  report "SIGKILL to the guardian while the server starts" "$bad"
else
  report "SIGKILL to the guardian while the server starts" "the starter never waited for its server, or no guardian"
fi

# SIGKILL to the guardian once the game is up: the server goes, and the game with its display.
start
: >release
for _ in $(seq 1 300); do
  grep -q "^startup: title page ready" out.txt 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if grep -q "^startup: title page ready" out.txt && [ -n "$(guardian)" ]; then
  kill -KILL "$(guardian)"
  finish 255 30
  report "SIGKILL to the guardian of a running game" "$bad"
else
  report "SIGKILL to the guardian of a running game" "no title page within 30 s, or no guardian"
fi
exit $failed
