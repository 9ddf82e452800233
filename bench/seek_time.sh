#!/usr/bin/env bash
# Time from a seek key to the first frame at the target, in a window under Xvfb (SDL's dummy
# audio driver), as pcrun --stats reports each seek: a start near the end of the show
# (--start-at, the same replay a seek key runs), then Alt+PageDown to the next part, repeated.
# A round whose key or seek fails is said and left out; the others still count.
# usage: bench/seek_time.sh [BUILD_DIR] [ROUNDS] [SCRATCH_PARENT]
set -uo pipefail
build=${1:-build/release}
rounds=${2:-5}
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch "${3:-}"
bench_xvfb 1280x1024
mkdir "$work/show"
cp -r "$build/show/." "$work/show/"
# A start at $1, then Alt+PageDown, each waited for by its seek line; the lines go to $2.
start_then_next() {
  local err=$work/round.err
  : > "$err"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" --stats --start-at "$1" \
    "$work/show/korvelta.exe" > /dev/null 2> "$err" &
  local run=$!
  bench_track $run
  if bench_wait_lines "$err" "seek to" 1 && bench_press alt+Next &&
     bench_wait_lines "$err" "seek to" 2; then
    grep -h "seek to" "$err" >> "$2"
  else
    echo "bench: round from $1 left out" >&2
  fi
  bench_press ctrl+F9 || bench_stop $run
  wait $run 2>/dev/null || true
}
for ((i = 0; i < rounds; i++)); do
  start_then_next korvel17.dat "$work/near_end.err"  # near the end: the credits, then the last
  start_then_next korvelt3.dat "$work/early.err"     # early: the first parts
done
report() {
  grep -h "seek to" "$2" 2>/dev/null | awk -v what="$1" -v n="$3" '
    NR % 2 == n { ms = $(NF - 1); sum += ms; if (ms > max) max = ms; count++ }
    END { if (count) printf "%s: %d seeks, mean %.0f ms, worst %.0f ms\n", what, count, sum / count, max }'
}
report "start at the credits (target 2:09.7)" "$work/near_end.err" 1
report "next part from the credits (target 2:36.1)" "$work/near_end.err" 0
report "start at korvelt3.dat (target 0:38.9)" "$work/early.err" 1
report "next part from korvelt3.dat (target 0:45.9)" "$work/early.err" 0
