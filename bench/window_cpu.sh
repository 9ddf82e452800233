#!/usr/bin/env bash
# CPU use of pcrun showing one program in a window under Xvfb, as a share of one core (pcrun
# and the programs it runs), and pcrun's resident memory, over SECONDS from its start.
# usage: bench/window_cpu.sh BUILD_DIR [SHOW_FILE] [SECONDS] [SCREEN] [pcrun options...]
#   e.g. bench/window_cpu.sh build/release korvel11.dat 2 1920x1080 --fullscreen
# (the scratch directory goes under $TMPDIR)
set -uo pipefail
build=${1:-build/release}
program=${2:-korvel11.dat}
seconds=${3:-2}
screen=${4:-1280x1024}
shift $(( $# < 4 ? $# : 4 ))
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch
bench_xvfb "$screen"
mkdir "$work/show"
cp -r "$build/show/." "$work/show/"
started=$(date +%s.%N)
DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" "$@" "$work/show/$program" >/dev/null &
run=$!
bench_track $run
if ! DISPLAY=$display timeout 30 xdotool search --sync --name '^Korvelta' >/dev/null 2>&1; then
  echo "bench: no window came" >&2
  exit 1
fi
# Ticks of pcrun and of the programs under it, SECONDS after its start.
tree() { echo "$1"; for child in $(pgrep -P "$1"); do tree "$child"; done; }
ticks() {
  local total=0 pid t
  for pid in $(tree "$run"); do
    t=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$pid/stat" 2>/dev/null || echo 0)
    total=$(( total + ${t:-0} ))
  done
  echo "$total"
}
sleep "$(awk -v s="$started" -v n="$(date +%s.%N)" -v d="$seconds" 'BEGIN { r = s + d - n; print (r > 0 ? r : 0) }')"
used=$(ticks)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$run/status" 2>/dev/null || echo 0)
if ! kill -0 "$run" 2>/dev/null; then
  echo "bench: pcrun ended before the $seconds s were over; the figure covers less" >&2
fi
hz=$(getconf CLK_TCK)
awk -v t="$used" -v hz="$hz" -v s="$seconds" -v r="$rss" 'BEGIN {
  printf "pcrun and its programs used %.1f%% of one core over %s s; pcrun resident %.1f MB\n",
         100 * t / hz / s, s, r / 1024 }'
