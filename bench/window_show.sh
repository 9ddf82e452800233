#!/usr/bin/env bash
# The whole show in a window under Xvfb (SDL's dummy audio driver): CPU use of the whole
# process tree as a share of one core, and the frames the display missed.
# usage: bench/window_show.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/release}
display=:$(( 200 + $$ % 300 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
work=$(mktemp -d)
cp -r "$build/show/." "$work/"
log=$(mktemp)
# The closing screen stays until a key: one comes once the title says the show has ended.
( until DISPLAY=$display xdotool search --name 'has ended' windowfocus key space >/dev/null 2>&1; do
    sleep 0.5
  done ) &
presser=$!
DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/bin/time -f "%e %U %S %M" -o "$log" \
  "$build/bin/pcrun" --stats --keys "25s:enter" "$work/korvelta.exe" > /dev/null 2> "$work/pcrun.err" || true
kill $presser 2>/dev/null || true
read -r elapsed user sys peak < "$log"
awk -v e="$elapsed" -v u="$user" -v s="$sys" 'BEGIN { printf "whole show: %.1f s, CPU %.1f%% of one core (process tree)\n", e, 100 * (u + s) / e }'
grep -h "frames" "$work/pcrun.err" || true
rm -rf "$work" "$log"
