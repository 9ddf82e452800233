#!/usr/bin/env bash
# Headless frames per second of one program with only a frame log (default: part_jump).
# usage: bench/headless_fps.sh BUILD_DIR [SHOW_FILE] [ARGS...]
# (the frame log goes to a scratch directory under $TMPDIR, removed at the end)
set -uo pipefail
build=${1:-build/release}
program=${2:-korvel11.dat}
shift $(( $# > 2 ? 2 : $# ))
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch
log=$work/frames.log
start=$(date +%s.%N)
"$build/bin/pcrun" --headless --no-progress --hold 0 --frame-log "$log" "$build/show/$program" "$@" \
  >/dev/null &
bench_track $!
wait $! || echo "bench: pcrun ended with status $?" >&2
end=$(date +%s.%N)
frames=$(wc -l < "$log" 2>/dev/null || echo 0)
awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%d frames in %.3f s: %.0f frames per second\n", f, e - s, f / (e - s) }'
