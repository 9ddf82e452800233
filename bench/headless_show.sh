#!/usr/bin/env bash
# Wall time of the whole show headless with a frame log and a WAV: the median of RUNS runs.
# With a second build, the two take turns, so both see the same load on the machine.
# usage: bench/headless_show.sh BUILD_DIR [RUNS] [OTHER_BUILD_DIR]
# (the outputs go to a scratch directory under $TMPDIR, removed at the end)
set -uo pipefail
build=${1:-build/release}
runs=${2:-5}
other=${3:-}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "bench: RUNS must be a positive whole number, not \"$runs\"" >&2
  exit 2
fi
for dir in "$build" ${other:+"$other"}; do
  if [ ! -x "$dir/bin/pcrun" ] || [ ! -f "$dir/show/korvelta.exe" ]; then
    echo "bench: no pcrun and show in $dir (build it first)" >&2
    exit 2
  fi
done
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch

# Prints the run's wall time in seconds; 1 when pcrun failed.
one_run() {
  local dir=$1 start end status
  start=$(date +%s.%N)
  "$dir/bin/pcrun" --headless --no-progress --frame-log "$work/frames.log" --wav "$work/sound.wav" \
    "$dir/show/korvelta.exe" >/dev/null &
  bench_track $!
  wait $!
  status=$?
  end=$(date +%s.%N)
  if [ "$status" -ne 0 ]; then
    echo "bench: pcrun of $dir ended with status $status" >&2
    return 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() {
  sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

times=()
other_times=()
for ((i = 0; i < runs; i++)); do
  t=$(one_run "$build") || exit 1
  times+=("$t")
  frames=$(wc -l < "$work/frames.log")
  if [ -n "$other" ]; then
    t=$(one_run "$other") || exit 1
    other_times+=("$t")
  fi
done
m=$(printf '%s\n' "${times[@]}" | median)
echo "$build: median $m s of $runs runs (${times[*]}), $frames frames"
if [ -n "$other" ]; then
  o=$(printf '%s\n' "${other_times[@]}" | median)
  echo "$other: median $o s of $runs runs (${other_times[*]})"
  awk -v a="$m" -v b="$o" 'BEGIN { printf "%s is %.2f times as fast\n", ARGV[1], b / a }' "$build"
fi
