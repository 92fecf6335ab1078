#!/usr/bin/env bash
# Configures and builds the game into build/ (or $BUILD_DIR); extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
