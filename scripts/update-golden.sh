#!/usr/bin/env bash
# Rewrites the golden files (the effects' frame logs, the whole show's frames and sound) from
# the build, for a change meant to change them; a plain test run never does. Afterwards,
# `git diff --stat` shows what moved: look at it before committing.
# usage: scripts/update-golden.sh [BUILD_DIR]   (default build/release)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "update-golden: $build is not a configured build tree" >&2
  exit 2
fi
# The tests rewrite only while this request exists: it goes with the command.
request_dir=$(mktemp -d "${TMPDIR:-/tmp}/korvelta-golden.XXXXXX") || exit 1
trap 'rm -rf "$request_dir"' EXIT
printf 'rewrite the golden files\n' > "$request_dir/request"
KORVELTA_UPDATE_GOLDEN=$request_dir/request ctest --test-dir "$build" -R Golden -j "$(nproc)"
status=$?
git status --short -- '*golden*'
exit $status
