# shellcheck shell=bash
# Shared by the bench scripts (sourced): a scratch directory of the run's own, every process
# the run starts ended and the scratch removed on every way out, Xvfb by -displayfd, and keys
# that survive a busy X server.
#
#   bench_scratch [PARENT]   makes $work under PARENT (default $TMPDIR, else /tmp)
#   bench_track PID          ends PID (and what it started) with the run
#   bench_xvfb SIZE          starts Xvfb at SIZE (e.g. 1280x1024), sets $display
#   bench_press KEYS         types KEYS into the window titled Korvelta; 1 if it never got there
#   bench_wait_lines FILE TEXT COUNT [SECONDS]  waits for COUNT lines holding TEXT in FILE
#   tree_rss_kb PID...       resident kB of the processes and all their descendants

work=
display=
bench_pids=()

bench_kill_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do
    bench_kill_tree "$child"
  done
  kill -KILL "$1" 2>/dev/null || true
}

# Asks a process to end (pcrun then ends its programs and closes its files); what is still
# there after a while is killed with everything under it.
bench_stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    bench_kill_tree "$1"
  fi
  wait "$1" 2>/dev/null || true
}

# The last started first: pcrun before the X server and the sound daemon it talks to.
bench_cleanup() {
  local i
  for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do
    bench_stop "${bench_pids[i]}"
  done
  if [ -n "$work" ]; then
    rm -rf "$work"
  fi
}
trap bench_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# shellcheck disable=SC2120  # the parent is optional
bench_scratch() {
  work=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/korvelta-bench.XXXXXX") || {
    echo "bench: cannot make a scratch directory" >&2
    exit 1
  }
}

bench_track() {
  bench_pids+=("$1")
}

bench_xvfb() {
  mkfifo "$work/displayfd"
  # -noreset: xdotool's looks come and go; a reset between them would turn pcrun away.
  Xvfb -displayfd 3 -noreset -screen 0 "${1}x24" -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
  bench_track $!
  local number=
  read -r number < "$work/displayfd" || true
  if [ -z "$number" ]; then
    echo "bench: Xvfb did not start" >&2
    exit 1
  fi
  display=:$number
}

bench_press() {
  local window
  for _ in 1 2 3 4 5; do
    window=$(DISPLAY=$display timeout 10 xdotool search --sync --name '^Korvelta' 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then
      if DISPLAY=$display timeout 5 xdotool windowfocus --sync "$window" >/dev/null 2>&1; then
        DISPLAY=$display timeout 5 xdotool key "$1" >/dev/null 2>&1 && return 0
      else
        DISPLAY=$display timeout 5 xdotool key --window "$window" "$1" >/dev/null 2>&1 && return 0
      fi
    fi
    sleep 0.1
  done
  echo "bench: the key $1 did not reach the window" >&2
  return 1
}

bench_wait_lines() {
  local deadline=$(( SECONDS + ${4:-60} )) count
  while count=$(grep -c -- "$2" "$1" 2>/dev/null); [ "${count:-0}" -lt "$3" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "bench: fewer than $3 lines \"$2\" in $1" >&2
      return 1
    fi
    sleep 0.05
  done
}

tree_rss_kb() {
  local total=0 pid kids
  for pid in "$@"; do
    total=$(( total + $(awk '/^VmRSS/ { kb = $2 } END { print kb + 0 }' "/proc/$pid/status" 2>/dev/null || echo 0) ))
    kids=$(cat /proc/"$pid"/task/*/children 2>/dev/null || true)
    if [ -n "$kids" ]; then
      # shellcheck disable=SC2086
      total=$(( total + $(tree_rss_kb $kids) ))
    fi
  done
  echo "$total"
}
