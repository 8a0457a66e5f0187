#!/usr/bin/env bash
# Measures the stored replies with bench/reply_bench.cpp: with 1,000 replies
# and one of 10,000 lines in the REP message file, storing one more,
# replacing the long one (edited, one line longer) and killing the one after
# it, beside a plain copy of the same file in the same run. Every stored
# reply is synced to the disk: storing one after 10 replies and after 1,000
# is printed beside the disk's floor (two small appends, each synced, in the
# same directory) and the goal (at most 30 ms, flat from 10 to 1,000).
# TMPDIR names where the work directory is made (the disk that is measured).
#
# Usage: scripts/bench_replies.sh
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail
. "$(dirname "$0")/bench_build.sh" reply_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/reply_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E 'Benchmark|median' | tee "$work/results.txt"
# The console's rows: name, time, unit, CPU, unit, iterations.
awk '
  /_median/ {
    name = $1
    sub(/_median$/, "", name)
    t[name] = $2 * ($3 == "us" ? 0.001 : $3 == "s" ? 1000 : 1)
  }
  END {
    ten = t["BM_StoreReplyAfterTen/real_time"]
    thousand = t["BM_StoreReply/real_time"]
    floor = t["BM_TwoSyncedAppends/real_time"]
    print "\na reply stored and synced to the disk (milliseconds, medians of 5; goal: at most 30, flat)"
    printf "  %-44s %8.2f\n", "after 10 replies", ten
    printf "  %-44s %8.2f   / after 10 %.2fx\n", "after 1,000 replies", thousand, thousand / ten
    printf "  %-44s %8.2f   stored / floor %.2fx\n", "floor: two small appends, each synced", floor, thousand / floor
  }' "$work/results.txt"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
