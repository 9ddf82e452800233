#!/usr/bin/env bash
# The whole show in a window under Xvfb: CPU use of the whole process tree as a share of one
# core, pcrun's resident memory, and pcrun's own figures: frames missed, audio underruns, how
# late the device plays the samples against their machine time, and the music against the
# picture (each callback, the machine time of the sample heard then against the retrace time of
# the newest frame published, the one the window shows).
# usage: bench/window_show.sh [BUILD_DIR] [window|fullscreen] [dummy|pulse] [SCRATCH_PARENT]
#   window      a 960x720 window on a 1280x1024 screen
#   fullscreen  full screen on a 1920x1080 screen
#   dummy       SDL's dummy audio driver (it drains a little slower than real time)
#   pulse       a PulseAudio null sink, started for the run as the user's own daemon
set -uo pipefail
build=$(realpath "${1:-build/release}")
mode=${2:-window}
audio=${3:-dummy}
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
case "$mode" in
  window) screen=1280x1024; options=() ;;
  fullscreen) screen=1920x1080; options=(--fullscreen) ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
bench_scratch "${4:-}"
mkdir -p "$work/show" "$work/pulse/runtime" "$work/pulse/home"
chmod 700 "$work/pulse/runtime"
bench_xvfb "$screen"
env_audio=(SDL_AUDIODRIVER=dummy)
if [ "$audio" = pulse ]; then
  export HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse/runtime
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-null-sink sink_name=bench_null" -L module-native-protocol-unix \
    > "$work/pulse/log" 2>&1 &
  bench_track $!
  # The daemon is up once it answers.
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  env_audio=(SDL_AUDIODRIVER=pulseaudio)
fi
cp -r "$build/show/." "$work/show/"
# The closing screen stays until a key: Enter comes once the title says the show has ended.
( until DISPLAY=$display xdotool search --name 'has ended' windowfocus key Return >/dev/null 2>&1 ||
        DISPLAY=$display xdotool search --name 'has ended' key --window %1 Return >/dev/null 2>&1; do
    sleep 0.5
  done ) &
bench_track $!
DISPLAY=$display env "${env_audio[@]}" /usr/bin/time -f "%e %U %S" -o "$work/time" \
  "$build/bin/pcrun" --stats "${options[@]}" --keys "25s:enter" "$work/show/korvelta.exe" \
  > /dev/null 2> "$work/pcrun.err" &
runner=$!
bench_track $runner
# The largest resident size pcrun itself reaches (its children are the programs of the show).
peak=0
pcrun_pid=
while kill -0 "$runner" 2>/dev/null; do
  if [ -z "$pcrun_pid" ]; then
    pcrun_pid=$(pgrep -P "$runner" -x pcrun || true)
    # Stopped itself on the way out: time does not pass a signal on.
    [ -z "$pcrun_pid" ] || bench_track "$pcrun_pid"
  fi
  if [ -n "$pcrun_pid" ] && [ -r "/proc/$pcrun_pid/status" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pcrun_pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
  fi
  sleep 1
done
wait "$runner" || echo "bench: pcrun ended with status $?" >&2
if ! read -r elapsed user sys < "$work/time" 2>/dev/null; then
  echo "bench: no timing of the run" >&2
  cat "$work/pcrun.err" >&2
  exit 1
fi
awk -v e="$elapsed" -v u="$user" -v s="$sys" -v m="$mode" -v a="$audio" -v r="$peak" 'BEGIN {
  printf "whole show, %s, %s audio: %.1f s, CPU %.1f%% of one core (process tree), pcrun resident %.1f MB\n",
         m, a, e, 100 * (u + s) / e, r / 1024 }'
grep -h "frames published" "$work/pcrun.err" || cat "$work/pcrun.err"
