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
# -noreset: the server is not reset each time its last client leaves, which would drop a test
# that is connecting just then. The server's own messages go to a file, shown when a test fails.
xlog=$(mktemp)
trap 'rm -f "$xlog"' EXIT
under_xvfb() { xvfb-run -a -e "$xlog" -s "-screen 0 1024x768x24 -noreset" "$@"; }
if ! under_xvfb ctest --output-on-failure -j"$(nproc)" --timeout 600; then
  echo "--- what the X server printed:"
  cat "$xlog"
  # A test that fails again fails the run. One that passes the second time is named, with its
  # first output above, so that it is looked into rather than forgotten.
  failed=$(cat Testing/Temporary/LastTestsFailed.log 2>/dev/null || true)
  echo "--- the failed tests once more, alone:"
  under_xvfb ctest --rerun-failed --output-on-failure --timeout 600 || exit 1
  echo "WARNING: these tests failed, then passed when run again (their first output is above):"
  echo "$failed"
fi
