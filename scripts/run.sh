#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in run/, a working directory that
# holds the shipped settings.cfg (the log and the high scores are written there too).
#
# Nothing keeps running after a stop, at any moment. The steps (installing, building) run in this
# script's process group, so that a signal to the whole group (Ctrl-C in a terminal, a job killed,
# a supervisor's stop, SIGKILL too) reaches every process of theirs. Ctrl-C, SIGTERM or SIGHUP to
# this script alone (as `timeout` or a parent script sends them) ends every process below its own,
# then the script, with the signal's status. The game then runs as this script's child
# (scripts/run-as-child.sh), and they reach it: it closes as on its window's close button.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=run-as-child.sh
. scripts/run-as-child.sh

# Sets below to the processes under this script's own that still run (children, their children,
# and so on), each as "pid:start tick", through the parents /proc gives. Only builtins: a command
# started here would be one of them.
below=()
processes_below() {
  local -A children=()
  local stat line pid fields
  for stat in /proc/[0-9]*/stat; do
    { IFS= read -r line <"$stat"; } 2>/dev/null || continue
    pid=${stat#/proc/}
    pid=${pid%/stat}
    # The fields after the name: the state, the parent, ..., the start tick (the 20th).
    read -r -a fields <<<"${line##*) }"
    [ "${fields[0]}" = Z ] || [ "${fields[0]}" = X ] && continue
    children[${fields[1]}]+=" $pid:${fields[19]}"
  done
  below=()
  local queue=("$$") entry
  while [ ${#queue[@]} -gt 0 ]; do
    for entry in ${children[${queue[0]}]:-}; do
      below+=("$entry")
      queue+=("${entry%%:*}")
    done
    queue=("${queue[@]:1}")
  done
}

# True while the process pid:tick $1 runs (its number not taken by another since).
still_runs() {
  local line fields
  { IFS= read -r line <"/proc/${1%%:*}/stat"; } 2>/dev/null || return 1
  read -r -a fields <<<"${line##*) }"
  [ "${fields[0]}" != Z ] && [ "${fields[0]}" != X ] && [ "${fields[19]}" = "${1#*:}" ]
}

# Ends every process below this script's own. Each is stopped first, until no new one appears (a
# stopped process starts none, and one whose parent is stopped cannot leave the tree); then all are
# asked to end (a build removes what it left half made), and those left after 5 s are killed, with
# any they started meanwhile.
end_processes_below() {
  local -A taken=()
  local entry new=1
  while [ -n "$new" ]; do
    new=""
    processes_below
    for entry in "${below[@]}"; do
      [ -n "${taken[$entry]:-}" ] && continue
      kill -STOP "${entry%%:*}" 2>/dev/null || true
      taken[$entry]=1
      new=1
    done
  done
  local pids=()
  for entry in "${!taken[@]}"; do pids+=("${entry%%:*}"); done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  kill -CONT "${pids[@]}" 2>/dev/null || true
  local left tenths
  for tenths in $(seq 0 50); do
    left=()
    processes_below
    for entry in "${!taken[@]}" "${below[@]}"; do still_runs "$entry" && left+=("$entry"); done
    [ ${#left[@]} -gt 0 ] || return 0
    [ "$tenths" -lt 50 ] && sleep 0.1
  done
  while [ ${#left[@]} -gt 0 ]; do
    for entry in "${left[@]}"; do kill -KILL "${entry%%:*}" 2>/dev/null || true; done
    sleep 0.1
    left=()
    processes_below
    for entry in "${!taken[@]}" "${below[@]}"; do still_runs "$entry" && left+=("$entry"); done
  done
}

step_pid=""
stop() {
  local signal=$1
  # A second signal does not cut the stop short.
  trap '' INT TERM HUP
  [ -z "$step_pid" ] || end_processes_below
  run_as_child_end_by "$signal"
}
trap 'stop INT' INT
trap 'stop TERM' TERM
trap 'stop HUP' HUP
# step <command> [arguments...]: runs the command in the background, so that a signal's trap runs at
# once instead of after it.
step() {
  "$@" &
  step_pid=$!
  local status=0
  wait "$step_pid" || status=$?
  step_pid=""
  return "$status"
}

step ./scripts/install-deps.sh
# Only the game: no tests, no benchmarks.
BUILD_TARGET=quorvel step ./scripts/build.sh -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
mkdir -p run
[ -f run/settings.cfg ] || cp content/config/settings.cfg run/settings.cfg
cd run
if [ -z "${DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X server (nobody sees the window there; Ctrl-C closes the game)."
  # OpenAL's null output plays silently where there is no sound device, unless a driver was
  # chosen (without it the game would start without sound, after its sound-card alert).
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  run_as_child ../scripts/run-on-virtual-display.sh ../build/quorvel "$@"
fi
run_as_child ../build/quorvel "$@"
