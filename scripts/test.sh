#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, screen, end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

build=${TW_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
