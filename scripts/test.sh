#!/usr/bin/env bash
# Installs what the game needs, builds it with warnings as errors and runs every test
# (the OpenGL tests need a display: they run under Xvfb with Mesa's software renderer).
#   --sanitize  builds into build-asan with clang, AddressSanitizer and UndefinedBehaviorSanitizer
#               instead; that build also holds the fuzz targets (run them with scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra=(-DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_BENCH=OFF
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  # Mesa and SDL keep process-lifetime allocations; memory errors and undefined behaviour are what count.
  export ASAN_OPTIONS=detect_leaks=0
fi
./scripts/install-deps.sh --test
BUILD_DIR=$build ./scripts/build.sh "${extra[@]}"
cd "$build"
export ALSOFT_DRIVERS=null
xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j"$(nproc)" --timeout 600
