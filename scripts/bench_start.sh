#!/usr/bin/env bash
# Times the packet list's build at start-up (bench/packet_list_bench.cpp): 500
# packets and 500 REP packets, beside the same list with one REP look-up per
# packet and a plain listing of both directories, in the same run. Prints the
# medians of five rounds in milliseconds.
#
# Usage: scripts/bench_start.sh
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

. "$(dirname "$0")/bench_build.sh" packet_list_bench

"$build/bench/packet_list_bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | awk -F, '
  /^"BM_/ {
    gsub(/"/, "", $1)
    if ($9 == "true") { bad = 1; print "error in " $1 ": " $10 }
    if (sub(/_median$/, "", $1)) t[$1] = $3
  }
  END {
    if (bad) exit 1
    list = t["BM_PacketListing/real_time"]
    each = t["BM_PacketListingLookupPerPacket/real_time"]
    plain = t["BM_PlainListing/real_time"]
    print "the packet list of 500 packets with 500 REP packets (milliseconds, medians of 5)"
    printf "  %-44s %8.2f\n", "the packet list as built at start-up", list
    printf "  %-44s %8.2f   list / this %.2f\n", "with one REP look-up per packet", each, list / each
    printf "  %-44s %8.2f   list / this %.2f\n", "readdir and stat of both directories", plain, list / plain
  }'
