#!/usr/bin/env bash
# Valgrind's memcheck over one headless run of the whole show: pcrun, the loader, the setup
# program and every part, each in its own log. Fails on any invalid access, use of an
# uninitialised value, or block definitely or indirectly lost at exit.
#   memcheck_show.sh PCRUN SHOW_DIR WORK_DIR
set -euo pipefail
pcrun=$1
show=$2
work=$3
rm -rf "$work"
mkdir -p "$work/show" "$work/logs"
cp "$show"/* "$work/show/"
rm -f "$work/show/korvelta.cfg"

start=$(date +%s)
status=0
KORVELTA_EXEC_LOG="$work/exec.log" valgrind --quiet --trace-children=yes \
  --log-file="$work/logs/%p.log" --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=99 \
  "$pcrun" --headless --no-progress "$work/show/korvelta.exe" >"$work/out.txt" 2>"$work/err.txt" ||
  status=$?
echo "memcheck: whole show in $(($(date +%s) - start)) s, pcrun exit $status"

fail=0
if [ "$status" -ne 0 ]; then
  echo "pcrun under valgrind ended with $status"
  cat "$work/err.txt"
  fail=1
fi
# Every part and the setup ran to their end (the loader goes on past a failing part).
runs=$(grep -c -- '-> 0000$' "$work/exec.log" || true)
if [ "$runs" -ne 18 ]; then
  echo "expected 18 programs run to their end, the trace shows:"
  cat "$work/exec.log"
  fail=1
fi
programs=0
for log in "$work"/logs/*.log; do
  programs=$((programs + 1))
  if [ -s "$log" ]; then
    echo "== $log"
    cat "$log"
    fail=1
  fi
done
echo "memcheck: $programs processes checked"
exit $fail
