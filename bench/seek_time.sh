#!/usr/bin/env bash
# Time from a seek key to the first frame at the target, in a window under Xvfb (SDL's dummy
# audio driver), as pcrun --stats reports each seek: a start near the end of the show
# (--start-at, the same replay a seek key runs), then Alt+PageDown to the next part, repeated.
# usage: bench/seek_time.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build/release}
rounds=${2:-5}
display=:$(( 200 + $$ % 300 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
cp -r "$build/show/." "$work/"
press() {
  DISPLAY=$display xdotool search --sync --name Korvelta windowfocus key "$1" >/dev/null 2>&1
}
# A start at $1 (the same replay a seek key runs), then Alt+PageDown; the times go to $2.
start_then_next() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" --stats --start-at "$1" \
    "$work/korvelta.exe" > /dev/null 2>> "$2" &
  local run=$!
  sleep 2
  press alt+Next
  sleep 2
  press ctrl+F9
  wait $run || true
}
for ((i = 0; i < rounds; i++)); do
  start_then_next korvel17.dat "$work/near_end.err"  # near the end: the credits, then the last
  start_then_next korvelt3.dat "$work/early.err"     # early: the first parts
done
report() {
  grep -h "seek to" "$2" | awk -v what="$1" -v n="$3" '
    NR % 2 == n { ms = $(NF - 1); sum += ms; if (ms > max) max = ms; count++ }
    END { if (count) printf "%s: %d seeks, mean %.0f ms, worst %.0f ms\n", what, count, sum / count, max }'
}
report "start at the credits (target 2:09.7)" "$work/near_end.err" 1
report "next part from the credits (target 2:36.1)" "$work/near_end.err" 0
report "start at korvelt3.dat (target 0:38.9)" "$work/early.err" 1
report "next part from korvelt3.dat (target 0:45.9)" "$work/early.err" 0
