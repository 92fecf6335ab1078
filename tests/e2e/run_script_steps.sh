#!/usr/bin/env bash
# scripts/run.sh's handling of its steps, in a copy of it whose install and build steps are
# stand-ins: each starts a few processes below its own (one ignores SIGTERM where asked) and says
# when they all run. At that moment a signal, and then nothing of the step may keep running:
#  - SIGKILL to run.sh's whole process group (a terminal's job killed, a supervisor's stop);
#  - Ctrl-C (SIGINT to the group), and SIGTERM or SIGHUP to run.sh alone: run.sh ends with the
#    signal's status and the game is not started;
#  - SIGTERM to run.sh alone when it does not lead its group: the script that started it goes on.
# Without a signal, run.sh runs both steps and then the game (a stand-in too) with its arguments.
set -euo pipefail
src=$(realpath "$1")
work=$(mktemp -d)
# Every process of a case carries this in its environment.
mark="QUORVEL_RUN_SCRIPT_TEST=$$.$RANDOM"
# shellcheck source=processes.sh
. "$src/tests/e2e/processes.sh"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null || true
  for p in $(marked_processes "$mark"); do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build" "$tree/content/config"
cp "$src/scripts/run.sh" "$src/scripts/run-as-child.sh" "$tree/scripts/"
: >"$tree/content/config/settings.cfg"
# stand-in step: says it started (with the process that started it), starts two processes below
# its own, one of them with a child of its own, and waits for them; with STEP_IGNORES_TERM set to
# its name, the deepest of them ignores SIGTERM.
for name in install-deps build; do
  cat >"$tree/scripts/$name.sh" <<EOF
#!/usr/bin/env bash
echo "$name \$PPID" >>"$work/steps.txt"
[ "\${STEP_IGNORES_TERM:-}" = $name ] && trap '' TERM
bash -c 'sleep 600 & echo \$! >>"$work/$name.pids"; wait' &
sleep 600 &
echo \$! >>"$work/$name.pids"
wait
EOF
done
cat >"$tree/build/quorvel" <<EOF
#!/usr/bin/env bash
echo "game \$*" >>"$work/steps.txt"
EOF
chmod +x "$tree/scripts/"*.sh "$tree/build/quorvel"
failed=0

# start [run.sh's parent]: starts run.sh as a terminal starts a command (a session and process group
# of its own, SIGINT at its default action), or, given "parent", under a script in that place that
# records run.sh's status and then goes on; sets pid to the group's leader once the group exists.
start() {
  rm -f "$work"/steps.txt "$work"/*.pids "$work/parent.txt" "$work/out.txt"
  if [ "${1:-}" = parent ]; then
    env --default-signal=INT "$mark" DISPLAY=:stand-in setsid bash -c \
      '"$1" first second; echo "run.sh ended with $?" >"$2"; sleep 600' parent "$tree/scripts/run.sh" "$work/parent.txt" \
      >"$work/out.txt" 2>&1 &
  else
    env --default-signal=INT "$mark" DISPLAY=:stand-in setsid "$tree/scripts/run.sh" first second >"$work/out.txt" 2>&1 &
  fi
  pid=$!
  for _ in $(seq 1 100); do
    [ "$(ps -o pgid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$pid" ] && break
    sleep 0.01
  done
}

# let_step_end <name>: ends the stand-in step's processes, and so the step.
let_step_end() {
  local p
  for p in $(cat "$work/$1.pids"); do kill "$p" 2>/dev/null || true; done
}

# await_step <name>: waits (up to 60 s) until the stand-in step runs with its two processes, and sets
# runner to the run.sh process that started it. For the build step, the install step ends first.
await_step() {
  runner=""
  if [ "$1" = build ]; then
    await_step install-deps || return 1
    let_step_end install-deps
  fi
  for _ in $(seq 1 600); do
    if [ "$(wc -l <"$work/$1.pids" 2>/dev/null)" = 2 ]; then
      runner=$(sed -n "s/^$1 //p" "$work/steps.txt")
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# check <case> <expected status, or "" for none>: waits for the run to end and for nothing of it
# to remain, and says what went wrong.
check() {
  local what=$1 expected=$2 bad=""
  if [ -n "$expected" ]; then
    if ! await_end "$pid" 30; then
      bad="run.sh still runs 30 s after the signal"
    elif [ "$status" != "$expected" ]; then
      bad="status $status, not $expected"
    fi
  fi
  local left=""
  for _ in $(seq 1 100); do
    left=$(marked_processes "$mark")
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -z "$left" ] || bad="$bad; processes remain 10 s later: $(ps -o pid=,args= -p "$(echo "$left" | paste -sd,)" | paste -sd'|')"
  if grep -q "^game" "$work/steps.txt" 2>/dev/null; then bad="$bad; the game was started"; fi
  for p in $left; do kill -KILL "$p" 2>/dev/null || true; done
  pid=""
  if [ -n "$bad" ]; then
    echo "FAILED: $what: ${bad#; }"
    echo "--- output"; cat "$work/out.txt"
    failed=1
  else
    echo "$what: done"
  fi
}

# SIGKILL to the whole group, in each step.
for name in install-deps build; do
  start
  await_step "$name" || { echo "FAILED: the $name step did not start"; cat "$work/out.txt"; exit 1; }
  kill -KILL -- "-$pid"
  await_end "$pid" 10 || true
  check "SIGKILL to the group while the $name step runs" ""
done

# A close signal: Ctrl-C to the group, the others to run.sh alone; one with a process that ignores
# SIGTERM (killed after 5 s).
while read -r signal name ignores expected; do
  start
  export STEP_IGNORES_TERM=$ignores
  await_step "$name" || { echo "FAILED: the $name step did not start"; cat "$work/out.txt"; exit 1; }
  unset STEP_IGNORES_TERM
  if [ "$signal" = INT ]; then kill -INT -- "-$pid"; else kill "-$signal" "$runner"; fi
  note=""
  [ "$ignores" = - ] || note=" (a process of it ignores SIGTERM)"
  check "SIG$signal while the $name step runs$note" "$expected"
done <<'EOF'
INT install-deps - 130
TERM install-deps - 143
HUP build build 129
INT build - 130
EOF

# SIGTERM to run.sh alone where it does not lead its group: its parent is not stopped with it.
start parent
await_step build || { echo "FAILED: the build step did not start"; cat "$work/out.txt"; exit 1; }
kill -TERM "$runner"
for _ in $(seq 1 300); do
  [ -s "$work/parent.txt" ] && break
  sleep 0.1
done
if [ "$(cat "$work/parent.txt" 2>/dev/null)" != "run.sh ended with 143" ] || ! kill -0 "$pid" 2>/dev/null; then
  echo "FAILED: SIGTERM to a run.sh under a parent: the parent says \"$(cat "$work/parent.txt" 2>/dev/null)\"" \
    "and $(kill -0 "$pid" 2>/dev/null && echo "still runs" || echo "has ended")"
  failed=1
else
  echo "SIGTERM to a run.sh under a parent: the parent goes on"
fi
kill -KILL -- "-$pid" 2>/dev/null || true
await_end "$pid" 10 || true
check "SIGTERM to a run.sh under a parent (what remains)" ""

# No signal: both steps, then the game with the arguments given.
start
await_step build || { echo "FAILED: the build step did not start"; cat "$work/out.txt"; exit 1; }
let_step_end build
if await_end "$pid" 30 && [ "$status" = 0 ] &&
  [ "$(cut -d' ' -f1 "$work/steps.txt" | paste -sd' ')" = "install-deps build game" ] &&
  grep -qx "game first second" "$work/steps.txt"; then
  echo "no signal: both steps, then the game"
else
  echo "FAILED: no signal: status ${status:-none}, steps: $(paste -sd'|' "$work/steps.txt" 2>/dev/null)"
  cat "$work/out.txt"
  failed=1
fi
pid=""
exit $failed
