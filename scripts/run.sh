#!/usr/bin/env bash
# Installs what is needed, builds the show and runs it: in a window where there is a
# display, else a headless recording of the whole show (a video where ffmpeg is there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)"
show=build/release/show
pcrun=build/release/bin/pcrun
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$pcrun" "$show/korvelta.exe" "$@"
fi
out=build/release/recording
rm -rf "$out"
if command -v ffmpeg >/dev/null; then
  echo "No display: recording the whole show headless to $out/korvelta.mp4"
  mkdir -p "$out"
  "$pcrun" --headless --video "$out/korvelta.mp4" "$show/korvelta.exe" "$@"
else
  echo "No display: recording the whole show headless to $out (PNG frames and audio.wav)"
  "$pcrun" --headless --record "$out" "$show/korvelta.exe" "$@"
fi
