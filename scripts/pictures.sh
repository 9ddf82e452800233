#!/usr/bin/env bash
# Renders the pictures of the README: a contact sheet (a characteristic frame of every effect,
# the setup screen and the closing screen, labelled) and a short animated preview.
# usage: scripts/pictures.sh [BUILD_DIR] [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs}
pcrun="$build/bin/pcrun"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp -r "$build/show" "$work/show"
chmod -R u+w "$work/show"

# The effects and their names from show/slots.txt, with the share of each one's frames at which
# its picture is taken.
declare -A share=(
  [korvelt2.dat]=0.30 [korvelt3.dat]=0.97 [korvelt4.dat]=0.45 [korvelt5.dat]=0.40
  [korvelt6.dat]=0.35 [korvelt7.dat]=0.50 [korvelt8.dat]=0.50 [korvelt9.dat]=0.50
  [korvel10.dat]=0.50 [korvel11.dat]=0.50 [korvel12.dat]=0.50 [korvel13.dat]=0.45
  [korvel14.dat]=0.40 [korvel15.dat]=0.50 [korvel16.dat]=0.50 [korvel17.dat]=0.55
  [korvel18.dat]=0.45
)
effects=()
while read -r file _ dir name; do
  [[ -n $file && $file != \#* && $dir == effects/* ]] || continue
  effects+=("$file|$name|${share[$file]:-0.50}")
done < show/slots.txt
sheet_items=()
preview_dir="$work/preview"
mkdir -p "$preview_dir"
preview_index=0
for item in "${effects[@]}"; do
  IFS='|' read -r slot label share <<< "$item"
  [ -x "$work/show/$slot" ] || { echo "pictures: $slot is missing, left out" >&2; continue; }
  rec="$work/rec-$slot"
  "$pcrun" --headless --no-progress --record "$rec" "$work/show/$slot" > /dev/null || true
  count=$(ls "$rec" | grep -c '^frame-' || true)
  [ "$count" -gt 0 ] || continue
  pick=$(awk -v n="$count" -v s="$share" 'BEGIN { printf "%06d", int(n * s) }')
  cp "$rec/frame-$pick.png" "$work/pick-$slot.png"
  sheet_items+=("$label=$work/pick-$slot.png")
  # A second around the picked frame, every second frame, for the preview.
  first=$(( 10#$pick - 35 )); [ "$first" -ge 0 ] || first=0
  for (( f = first; f < first + 70 && f < count; f += 3 )); do
    cp "$rec/$(printf 'frame-%06d.png' "$f")" "$preview_dir/$(printf '%06d.png' "$preview_index")" 2>/dev/null || true
    preview_index=$(( preview_index + 1 ))
  done
  rm -rf "$rec"
done

# The setup screen and the closing screen from one run of the loader: Enter for the setup's
# question, then F10 in the first effect.
rec="$work/rec-loader"
"$pcrun" --headless --no-progress --record "$rec" --keys "25s:enter 30s:f10" "$work/show/korvelta.exe" > /dev/null || true
if [ -d "$rec" ]; then
  setup_frame=$(printf 'frame-%06d.png' 600)
  [ -f "$rec/$setup_frame" ] && sheet_items+=("Sound-card setup=$rec/$setup_frame")
  last=$(ls "$rec" | grep '^frame-' | tail -n 1)
  [ -n "$last" ] && sheet_items+=("Closing screen=$rec/$last")
fi
"$build/bin/contact_sheet" "$out/contact-sheet.png" "${sheet_items[@]}"
echo "pictures: $out/contact-sheet.png"
if command -v ffmpeg > /dev/null && [ "$preview_index" -gt 0 ]; then
  ffmpeg -y -loglevel error -framerate 24 -i "$preview_dir/%06d.png" \
    -vf "scale=400:300:flags=neighbor,split[a][b];[a]palettegen=max_colors=255[p];[b][p]paletteuse=dither=none" \
    "$out/preview.gif"
  echo "pictures: $out/preview.gif"
fi
