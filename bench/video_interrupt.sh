#!/usr/bin/env bash
# A headless video run interrupted with SIGINT (as Ctrl+C) once the frame log shows the frame of
# a given second of the show: the time from the signal to pcrun's exit, the peak resident
# memory of the process tree until then, and the frames the file holds.
# usage: bench/video_interrupt.sh BUILD_DIR [EXTENSION] [SECONDS]   (defaults: mp4, 20)
# (the video goes to a scratch directory under $TMPDIR, removed at the end)
set -uo pipefail
build=${1:-build/release}
ext=${2:-mp4}
at=${3:-20}
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch
out="$work/show.$ext"
log="$work/frames.log"
# The frame of that second: retrace n stands at n * 1796/125875 s.
frame=$(( (at * 125875 + 1795) / 1796 ))

"$build/bin/pcrun" --headless --no-progress --video "$out" --frame-log "$log" \
  "$build/show/korvelta.exe" >/dev/null 2>"$work/err" &
pid=$!
bench_track $pid
peak=0
printf -v mark '%06d ' "$frame"
until grep -q "^$mark" "$log" 2>/dev/null; do
  kill -0 "$pid" 2>/dev/null || { echo "bench: pcrun ended before frame $frame" >&2; exit 1; }
  rss=$(tree_rss_kb "$pid")
  (( rss > peak )) && peak=$rss
  sleep 0.02
done
signalled=$(date +%s.%N)
kill -INT "$pid"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(tree_rss_kb "$pid")
  (( rss > peak )) && peak=$rss
  sleep 0.01
done
ended=$(date +%s.%N)
wait "$pid"
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
  -of csv=p=0 "$out" 2>/dev/null || echo 0)
awk -v s="$signalled" -v e="$ended" -v p="$peak" -v f="$frames" -v x="$ext" -v t="$at" 'BEGIN {
  printf "show.%s interrupted at %d s of show: exit %.2f s after the signal, peak %.0f MB resident (process tree), %s frames\n",
         x, t, e - s, p / 1024, f }'
