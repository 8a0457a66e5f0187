#!/usr/bin/env bash
# Measures the stored replies with bench/reply_bench.cpp: with 1,000 replies
# and one of 10,000 lines in the REP message file, storing one more,
# replacing the long one (edited, one line longer) and killing the one after
# it, beside a plain copy of the same file in the same run.
#
# Usage: scripts/bench_replies.sh
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TW_BENCH_BUILD:-$root/build-bench}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target reply_bench >/dev/null
"$build/bench/reply_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E 'Benchmark|median'
