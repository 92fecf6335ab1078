#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in run/, a working directory that
# holds the shipped settings.cfg (the log and the high scores are written there too).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Only the game: no tests, no benchmarks.
BUILD_TARGET=quorvel ./scripts/build.sh -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
mkdir -p run
[ -f run/settings.cfg ] || cp content/config/settings.cfg run/settings.cfg
cd run
if [ -z "${DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X server (nobody sees the window there; Ctrl-C closes the game)."
  # Without a sound device the game would stop at an alert that nobody can click: OpenAL's null
  # output plays silently instead, unless a driver was chosen.
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  exec ../scripts/run-on-virtual-display.sh ../build/quorvel "$@"
fi
exec ../build/quorvel "$@"
