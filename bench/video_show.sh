#!/usr/bin/env bash
# The whole show streamed to a video: wall time and the peak resident memory of the process
# tree (pcrun, the programs, ffmpeg), sampled every 50 ms.
# usage: bench/video_show.sh BUILD_DIR [EXTENSION] [PCRUN OPTIONS...]   (EXTENSION: mp4 mkv webm gif)
# (the video goes to a scratch directory under $TMPDIR, removed at the end)
set -uo pipefail
build=${1:-build/release}
ext=${2:-mp4}
shift $(( $# > 2 ? 2 : $# ))
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch
out="$work/show.$ext"

start=$(date +%s.%N)
"$build/bin/pcrun" --headless --no-progress --video "$out" "$@" "$build/show/korvelta.exe" \
  >/dev/null 2>"$work/err" &
pid=$!
bench_track $pid
peak=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(tree_rss_kb "$pid")
  (( rss > peak )) && peak=$rss
  sleep 0.05
done
wait "$pid" || { echo "bench: pcrun failed" >&2; cat "$work/err" >&2; exit 1; }
end=$(date +%s.%N)
size=$(stat -c %s "$out" 2>/dev/null || echo 0)
awk -v s="$start" -v e="$end" -v p="$peak" -v b="$size" -v x="$ext" 'BEGIN {
  printf "show.%s: %.1f s wall, peak %.0f MB resident (process tree), file %.1f MB\n",
         x, e - s, p / 1024, b / 1048576 }'
