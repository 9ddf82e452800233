#!/usr/bin/env bash
# Installs what is needed, builds the release preset and the web show, and runs every test
# (the browser test among them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --parallel "$(nproc)"
bash scripts/web.sh
ctest --preset release -j "$(nproc)"
