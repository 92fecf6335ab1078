#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (build-asan, made by `scripts/test.sh --sanitize`)
# for a fixed time each, starting from the seed inputs made from the game's content.
#   scripts/fuzz.sh [seconds per target] [target ...]     (default 30 s, every target)
# A crash, a sanitizer report, an input slower than 10 s or one using more than 2 GB fails the
# run and prints the input; it is kept under build-asan/fuzz-artifacts/. Copy it into
# fuzz/regressions/<target>/ once fixed, so that the test suite replays it and later runs start
# from it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-asan}
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do
    name=$(basename "$f")
    [ "$name" = fuzz_make_seeds ] || targets+=("${name#fuzz_}")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build (run scripts/test.sh --sanitize first)"; exit 1; }
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-corpus"
failed=()
# Inputs may be as large as the reader's own budget and one byte more, so that the refusal of an
# oversized file is reached: property texts 1 MiB, high-score tables 32 MiB; 128 KiB elsewhere.
max_len() {
  case $1 in
    properties) echo $((1024 * 1024 + 1)) ;;
    highscores) echo $((32 * 1024 * 1024 + 1)) ;;
    *) echo 131072 ;;
  esac
}
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  # The kept regression inputs (damaged files that once got through) seed the run as well.
  seeds=("$build/fuzz-seeds/$t")
  [ -d "fuzz/regressions/$t" ] && seeds+=("fuzz/regressions/$t")
  echo "== fuzz_$t for ${seconds} s"
  if ! "$build/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -max_len="$(max_len "$t")" -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$t-" > "$build/fuzz-artifacts/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$build/fuzz-artifacts/$t.log"
    for a in "$build/fuzz-artifacts/$t-"*; do
      [ -f "$a" ] || continue
      echo "-- failing input $a ($(stat -c %s "$a") bytes):"
      head -c 512 "$a" | od -A d -t x1 | head -n 40
    done
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "$build/fuzz-artifacts/$t.log" | tail -n 3
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed: ${targets[*]}"
