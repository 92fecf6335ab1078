#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in run/, a working directory that
# holds the shipped settings.cfg (the log and the high scores are written there too).
#
# Ctrl-C, SIGTERM or SIGHUP leave nothing running at any moment: the installing and the build run
# in a process group of their own, which this script stops before it ends; the game then takes
# this script's place and closes on any of them as on its window's close button.
set -euo pipefail
cd "$(dirname "$0")/.."

step_group=""
# A signal sent to this script alone (as `timeout` or a parent script sends it) would otherwise
# leave the step's processes running.
stop_step() {
  local signal=$1
  trap - INT TERM HUP
  if [ -n "$step_group" ]; then
    kill -TERM -- "-$step_group" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 -- "-$step_group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$step_group" 2>/dev/null || true
  fi
  kill "-$signal" $$
}
trap 'stop_step INT' INT
trap 'stop_step TERM' TERM
trap 'stop_step HUP' HUP
# step <command> [arguments...]: runs the command in a process group (and session) of its own.
step() {
  setsid "$@" &
  step_group=$!
  local status=0
  wait "$step_group" || status=$?
  step_group=""
  return "$status"
}

step ./scripts/install-deps.sh
# Only the game: no tests, no benchmarks.
BUILD_TARGET=quorvel step ./scripts/build.sh -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
mkdir -p run
[ -f run/settings.cfg ] || cp content/config/settings.cfg run/settings.cfg
cd run
trap - INT TERM HUP
if [ -z "${DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X server (nobody sees the window there; Ctrl-C closes the game)."
  # OpenAL's null output plays silently where there is no sound device, unless a driver was
  # chosen (without it the game would start without sound, after its sound-card alert).
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  exec ../scripts/run-on-virtual-display.sh ../build/quorvel "$@"
fi
exec ../build/quorvel "$@"
