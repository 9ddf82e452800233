#!/usr/bin/env bash
# CPU use of pcrun showing one program in a window under Xvfb, as a share of one core.
# usage: bench/window_cpu.sh BUILD_DIR [SHOW_FILE] [SECONDS]
set -euo pipefail
build=${1:-build/release}
program=${2:-korvel11.dat}
seconds=${3:-2}
display=:$(( 200 + $$ % 300 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" "$build/show/$program" >/dev/null &
run=$!
sleep "$seconds"
ticks=$(awk '{print $14 + $15}' "/proc/$run/stat")
kill "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t="$ticks" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "pcrun used %.1f%% of one core over %s s\n", 100 * t / hz / s, s }'
