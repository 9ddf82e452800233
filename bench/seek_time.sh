#!/usr/bin/env bash
# Time from a seek key to the first frame at the target, in a window under Xvfb (SDL's dummy
# audio driver), as pcrun --stats reports each seek: a start part-way (--start-at, the same
# replay a seek key runs, which leaves the snapshots of the program starts it passes), then
# Alt+PageDown to the next part, Alt+PageUp back to the part before and Alt+PageDown again;
# and from a start late in the show, Alt+Left and Alt+Right in turn (ten seconds back, on).
# The first next part replays the part from its start's snapshot; the second finds the snapshot
# of the next start, which the first left. Then the resident memory of pcrun's process tree holding the snapshots of the whole show.
# A round whose key or seek fails is said and left out; the others still count.
# usage: bench/seek_time.sh [BUILD_DIR] [ROUNDS] [SCRATCH_PARENT]
set -uo pipefail
build=${1:-build/release}
rounds=${2:-5}
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch "${3:-}"
bench_xvfb 1280x1024
mkdir "$work/show"
cp -r "$build/show/." "$work/show/"
steps=8  # ten-second seeks a round

# pcrun in the window from a start at $1; its messages go to $work/round.err.
start_at() {
  : > "$work/round.err"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/pcrun" --stats --start-at "$1" \
    "$work/show/korvelta.exe" > /dev/null 2> "$work/round.err" &
  run=$!
  bench_track $run
  bench_wait_lines "$work/round.err" "seek to" 1
}

end_round() {
  bench_press ctrl+F9 || bench_stop $run
  wait $run 2>/dev/null || true
}

# Each KEY:KIND of $2.. in turn, each waited for by its seek line; the seek lines after the
# start go to the file $1, each with its kind as its last word.
seeks() {
  local out=$1 said=1 step
  shift
  for step in "$@"; do
    said=$((said + 1))
    bench_press "${step%%:*}" && bench_wait_lines "$work/round.err" "seek to" $said || return 1
  done
  grep -h "seek to" "$work/round.err" | tail -n +2 |
    paste -d ' ' - <(printf '%s\n' "$@" | sed 's/.*://') >> "$out"
}

parts_round() {
  if start_at "$1"; then
    grep -h "seek to" "$work/round.err" >> "$2.start"
    seeks "$2" alt+Next:next alt+Prior:previous alt+Next:again || echo "bench: round from $1 left out" >&2
  else
    echo "bench: the start at $1 failed" >&2
  fi
  end_round
}

# From $1, ten seconds back and on in turn ($3 "on": on first); the lines go to $2.
steps_round() {
  local keys=() i first=0
  [ "${3:-}" = on ] && first=1
  for ((i = 0; i < steps; i++)); do
    keys+=("$([ $(((i + first) % 2)) -eq 0 ] && echo alt+Left:back || echo alt+Right:on)")
  done
  if start_at "$1"; then
    seeks "$2" "${keys[@]}" || echo "bench: ten-second round from $1 left out" >&2
  else
    echo "bench: the start at $1 failed" >&2
  fi
  end_round
}

for ((i = 0; i < rounds; i++)); do
  parts_round korvel17.dat "$work/near_end"  # the credits, then the last part and back
  parts_round korvelt3.dat "$work/early"     # the first parts
  steps_round 2:20 "$work/steps"             # inside the credits, the longest part but one
  steps_round 2:30 "$work/steps_late" on     # on crosses into the last part, past any snapshot
done

# $1: what; $2: which lines (their last word), all when empty; the lines come on stdin.
report() {
  awk -v key="${2:-}" 'key == "" || $NF == key { print $(NF - 2) }' | sort -n |
    awk -v what="$1" '{ ms[++n] = $1; sum += $1 }
      END {
        if (!n) exit
        printf "%s: %d seeks, mean %.0f ms, 95th percentile %.0f ms, worst %.0f ms\n", what, n,
          sum / n, ms[int(0.95 * n + 0.999)], ms[n]
      }'
}
lines() {
  cat "$1" 2>/dev/null
}
# The start's line ends "in X ms": the same fields less the key.
sed 's/$/ start/' "$work/near_end.start" 2>/dev/null | report "start at the credits (target 2:09.7)"
lines "$work/near_end" | report "next part from the credits (target 2:36.1)" next
lines "$work/near_end" | report "previous part from the last part (target 2:09.7)" previous
lines "$work/near_end" | report "next part again (target 2:36.1)" again
sed 's/$/ start/' "$work/early.start" 2>/dev/null | report "start at korvelt3.dat (target 0:38.9)"
lines "$work/early" | report "next part from korvelt3.dat (target 0:45.9)" next
lines "$work/early" | report "previous part from korvelt4.dat (target 0:38.9)" previous
lines "$work/early" | report "next part again (target 0:45.9)" again
lines "$work/steps" | report "ten seconds back or on from 2:20"
lines "$work/steps_late" | report "ten seconds on or back from 2:30"
lines "$work/steps_late" | report "  of them on, to about 2:40 in the last part" on

# Memory: a start at the last part leaves a snapshot at every program start before it.
tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1" 2>/dev/null); do
    tree "$child"
  done
}
if start_at korvel18.dat; then
  pids=$(tree $run)
  awk '/^Rss:/ { rss += $2 } /^Pss:/ { pss += $2 } END {
         printf "pcrun with the snapshots of the whole show: %d processes, resident %.0f MB, proportional %.0f MB\n",
           n, rss / 1024, pss / 1024 }' \
    n="$(echo "$pids" | wc -w)" \
    $(for p in $pids; do [ -r "/proc/$p/smaps_rollup" ] && echo "/proc/$p/smaps_rollup"; done)
fi
end_round
