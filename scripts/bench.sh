#!/usr/bin/env bash
# Builds the game and its benchmarks and measures, under Xvfb with Mesa's software renderer:
#   1. play frames of four levels, with and without a stencil buffer, as ratios to the bare loop
#      (clear, one 256 x 256 textured quad, swap) and to the whole-window loop (clear, one 800 x 600
#      quad texel for pixel, swap), both timed in the same window;
#   2. start-up of the real binary: first picture and title page ready, beside the first frame of
#      the bare loop program (the median of several runs);
#   3. peak resident memory while the bot plays level 48, beside the bare loop program's peak;
#   4. loading a full high-score table and saving one more score into it, beside the floor for the
#      same bytes (read the file, write it to a new file, fsync), in the working folder's file system.
# On a shared machine the figures are noisy: compare ratios, and run it more than once.
#   RUNS=5 sets the start-up runs; QUORVEL_BENCH_BLOCKS=12 the 50-frame blocks per level.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
if [ "${1:-}" != "--inner" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" --target quorvel maze_view_bench bare_loop highscore_bench >/dev/null
  export ALSOFT_DRIVERS=null
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inner
fi

bin=$root/$build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/content/config/settings.cfg" "$work/" 2>/dev/null || echo "volume=0" >"$work/settings.cfg"

echo "== Play frames against the bare loop and the whole-window loop (same process, same window)"
"$bin/bench/maze_view_bench" 2>&1 | sed -n '/^play frames/,$p'

# Waits at most 30 s for the "startup: $2" line in file $1.
wait_for() {
  for _ in $(seq 300); do
    grep -q "startup: $2" "$1" && return 0
    sleep 0.1
  done
  return 1
}
# Milliseconds from $1 (the wall clock before the process started) to the "startup: $3" line of file $2.
moment() { awk -v t0="$1" -v what="startup: $3" 'index($0, what) == 1 { printf "%.0f", ($NF - t0) * 1000; exit }' "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo
echo "== Start-up, ms from process start (median of $runs runs)"
bare_first=() game_first=() game_ready=()
for _ in $(seq "$runs"); do
  t0=$EPOCHREALTIME
  "$bin/bench/bare_loop" 1 2>"$work/bare.err" >/dev/null
  bare_first+=("$(moment "$t0" "$work/bare.err" "first picture")")
  (cd "$work" && t0=$EPOCHREALTIME && echo "$t0" >start && exec env QUORVEL_STARTUP_TIMES=1 "$bin/quorvel" 2>game.err >/dev/null) &
  pid=$!
  wait_for "$work/game.err" "title page ready" || echo "the game did not show its title page" >&2
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  t0=$(cat "$work/start")
  game_first+=("$(moment "$t0" "$work/game.err" "first picture")")
  game_ready+=("$(moment "$t0" "$work/game.err" "title page ready")")
done
bf=$(printf '%s\n' "${bare_first[@]}" | median)
gf=$(printf '%s\n' "${game_first[@]}" | median)
gr=$(printf '%s\n' "${game_ready[@]}" | median)
printf '%-34s %7s ms\n' "bare loop program, first frame" "$bf"
printf '%-34s %7s ms  %5.2f x the bare loop\n' "game, first picture" "$gf" "$(awk -v a="$gf" -v b="$bf" 'BEGIN { print a / b }')"
printf '%-34s %7s ms  %5.2f x the bare loop\n' "game, title page ready" "$gr" "$(awk -v a="$gr" -v b="$bf" 'BEGIN { print a / b }')"

echo
echo "== Peak resident memory"
bare_kb=$("$bin/bench/bare_loop" 3000 2>/dev/null | awk '/peak resident/ { print $4 }')
game_kb=$("$bin/bench/maze_view_bench" --peak-memory 2>/dev/null | awk '/peak resident/ { print $4 }')
printf '%-34s %7d kB\n' "bare loop program, 3000 frames" "$bare_kb"
printf '%-34s %7d kB  %+d kB over the bare loop\n' "game, bot playing level 48" "$game_kb" "$((game_kb - bare_kb))"

echo
echo "== A full high-score table: load, and save one more score, against the floor (best of $runs runs)"
(cd "$work" && "$bin/bench/highscore_bench" "$runs")
