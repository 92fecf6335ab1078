#!/usr/bin/env bash
# Installs what the game needs, builds it with warnings as errors and runs every test
# (the OpenGL tests need a display: they run under Xvfb with Mesa's software renderer).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build
export ALSOFT_DRIVERS=null
xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j"$(nproc)" --timeout 600
