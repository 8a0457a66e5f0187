#!/usr/bin/env bash
# Measures the stored replies with bench/reply_bench.cpp: with 1,000 replies
# and one of 10,000 lines in the REP message file, storing one more,
# replacing the long one (edited, one line longer) and killing the one after
# it, beside a plain copy of the same file in the same run.
#
# Usage: scripts/bench_replies.sh
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail
. "$(dirname "$0")/bench_build.sh" reply_bench
"$build/bench/reply_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E 'Benchmark|median'
