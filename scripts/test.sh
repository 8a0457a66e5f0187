#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each fuzz target for a short bounded time
# (TW_FUZZ_SECONDS, default 15 each; 0 skips), then every test (unit, screen,
# end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

build=${TW_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_WERROR=ON
cmake --build "$build" -j"$jobs"
fuzz_seconds=${TW_FUZZ_SECONDS:-15}
if [ "$fuzz_seconds" -gt 0 ]; then
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
ctest --test-dir "$build" --output-on-failure -j"$jobs"
