#!/usr/bin/env bash
# CPU use of pcrun showing one program in a window under Xvfb, as a share of one core (pcrun
# and the programs it runs), and pcrun's resident memory.
# usage: bench/window_cpu.sh BUILD_DIR [SHOW_FILE] [SECONDS] [SCREEN] [pcrun options...]
#   e.g. bench/window_cpu.sh build/release korvel11.dat 2 1920x1080 --fullscreen
set -euo pipefail
build=${1:-build/release}
program=${2:-korvel11.dat}
seconds=${3:-2}
screen=${4:-1280x1024}
shift $(( $# < 4 ? $# : 4 ))
display=:$(( 200 + $$ % 300 ))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" "$@" "$build/show/$program" >/dev/null &
run=$!
sleep "$seconds"
# Ticks of pcrun, of the programs still running under it, and of those that ended.
tree() { echo "$1"; for child in $(pgrep -P "$1"); do tree "$child"; done; }
ticks=0
for pid in $(tree "$run"); do
  t=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  ticks=$(( ticks + t ))
done
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$run/status")
kill "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t="$ticks" -v hz="$hz" -v s="$seconds" -v r="$rss" 'BEGIN {
  printf "pcrun and its programs used %.1f%% of one core over %s s; pcrun resident %.1f MB\n",
         100 * t / hz / s, s, r / 1024 }'
