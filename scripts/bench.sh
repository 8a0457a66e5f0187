#!/usr/bin/env bash
# Builds a packet of 100,000 messages in 20 conferences with qwkbuild and
# measures opening it: the built-in unpacking, one read of messages.dat,
# sorting every index by subject with its list file, a full scan of every
# header and text, and the opening's check of the indexes against
# messages.dat (on the clean packet, and with every index to build), beside
# plain `unzip -o -qq` of the same
# packet and `cat messages.dat > /dev/null`, printed as ratios.
#
# Usage: scripts/bench.sh [MESSAGES]    (default 100000)
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

messages=${1:-100000}
. "$(dirname "$0")/bench_build.sh" qwkbuild packet_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "generate $messages messages in 20 conferences seed 7" >"$work/bench.txt"
start=$(date +%s.%N)
"$build/tools/qwkbuild" "$work/bench.txt" "$work/BENCH.QWK"
end=$(date +%s.%N)
printf 'qwkbuild: %.2f s, packet %d bytes\n' "$(echo "$end - $start" | bc)" "$(stat -c %s "$work/BENCH.QWK")"

TW_BENCH_PACKET="$work/BENCH.QWK" "$build/bench/packet_bench" --benchmark_format=csv 2>/dev/null |
  tee "$work/results.csv" | cut -d, -f1-4
awk -F, '
  /^"BM_/ { gsub(/"/, "", $1); t[$1] = $3 }
  END {
    printf "\nunpack / unzip -o -qq:        %.2f\n", t["BM_Unpack/real_time"] / t["BM_ExternalUnzip/real_time"]
    printf "read messages.dat / cat:      %.2f\n", t["BM_ReadMessagesDat/real_time"] / t["BM_CatMessagesDat/real_time"]
    printf "sort + list files / cat:      %.2f\n", t["BM_SortAndListAllIndexes/real_time"] / t["BM_CatMessagesDat/real_time"]
    printf "full scan / cat:              %.2f\n", t["BM_ScanAllMessages/real_time"] / t["BM_CatMessagesDat/real_time"]
    printf "index check, clean / cat:     %.2f\n", t["BM_RepairCleanPacket/real_time"] / t["BM_CatMessagesDat/real_time"]
    printf "indexes built / cat:          %.2f\n", t["BM_RepairPacketWithoutIndexes/real_time"] / t["BM_CatMessagesDat/real_time"]
  }' "$work/results.csv"
