#!/usr/bin/env bash
# The whole show in a window under Xvfb: CPU use of the whole process tree as a share of one
# core, pcrun's resident memory, and pcrun's own figures: frames missed, audio underruns, how
# late the device plays the samples against their machine time, and the music against the
# picture (each callback, the machine time of the sample heard then against the retrace time of
# the newest frame published, the one the window shows).
# usage: bench/window_show.sh [BUILD_DIR] [window|fullscreen] [dummy|pulse]
#   window      a 960x720 window on a 1280x1024 screen
#   fullscreen  full screen on a 1920x1080 screen
#   dummy       SDL's dummy audio driver (it drains a little slower than real time)
#   pulse       a PulseAudio null sink, started for the run as the user's own daemon
set -euo pipefail
build=${1:-build/release}
mode=${2:-window}
audio=${3:-dummy}
work=$(realpath "$build")/bench-window-show.$$
mkdir -p "$work/show" "$work/pulse/runtime" "$work/pulse/home"
chmod 700 "$work/pulse/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
case "$mode" in
  window) screen=1280x1024; options=() ;;
  fullscreen) screen=1920x1080; options=(--fullscreen) ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
display=:$(( 200 + $$ % 300 ))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
env_audio=(SDL_AUDIODRIVER=dummy)
if [ "$audio" = pulse ]; then
  export HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse/runtime
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-null-sink sink_name=bench_null" -L module-native-protocol-unix \
    > "$work/pulse/log" 2>&1 &
  pids+=($!)
  env_audio=(SDL_AUDIODRIVER=pulseaudio)
fi
sleep 1
cp -r "$build/show/." "$work/show/"
# The closing screen stays until a key: Enter comes once the title says the show has ended
# (Space is the viewer's pause).
( until DISPLAY=$display xdotool search --name 'has ended' windowfocus key Return >/dev/null 2>&1; do
    sleep 0.5
  done ) &
pids+=($!)
DISPLAY=$display env "${env_audio[@]}" /usr/bin/time -f "%e %U %S" -o "$work/time" \
  "$build/bin/pcrun" --stats "${options[@]}" --keys "25s:enter" "$work/show/korvelta.exe" \
  > /dev/null 2> "$work/pcrun.err" &
runner=$!
# The largest resident size pcrun itself reaches (its children are the programs of the show).
peak=0
sleep 1
pcrun_pid=$(pgrep -P "$runner" -x pcrun || true)
while kill -0 "$runner" 2>/dev/null; do
  if [ -n "$pcrun_pid" ] && [ -r "/proc/$pcrun_pid/status" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pcrun_pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
  fi
  sleep 1
done
wait "$runner" || true
read -r elapsed user sys < "$work/time"
awk -v e="$elapsed" -v u="$user" -v s="$sys" -v m="$mode" -v a="$audio" -v r="$peak" 'BEGIN {
  printf "whole show, %s, %s audio: %.1f s, CPU %.1f%% of one core (process tree), pcrun resident %.1f MB\n",
         m, a, e, 100 * (u + s) / e, r / 1024 }'
grep -h "frames published" "$work/pcrun.err" || cat "$work/pcrun.err"
