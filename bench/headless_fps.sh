#!/usr/bin/env bash
# Headless frames per second of one program with only a frame log (default: part_jump).
# usage: bench/headless_fps.sh BUILD_DIR [SHOW_FILE] [ARGS...]
set -euo pipefail
build=${1:-build/release}
program=${2:-korvel11.dat}
shift $(( $# > 2 ? 2 : $# ))
log=$(mktemp)
start=$(date +%s.%N)
"$build/bin/pcrun" --headless --no-progress --hold 0 --frame-log "$log" "$build/show/$program" "$@" >/dev/null || true
end=$(date +%s.%N)
frames=$(wc -l < "$log")
rm -f "$log"
awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%d frames in %.3f s: %.0f frames per second\n", f, e - s, f / (e - s) }'
