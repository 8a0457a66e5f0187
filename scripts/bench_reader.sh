#!/usr/bin/env bash
# Measures the reader's commands with bench/reader_bench.cpp: the next and
# the previous message, the load and draw step alone, paging in a 1,000-line
# message (on a packet of 100,000 messages in 20 conferences plus one
# conference of two long messages), and Locate through a whole conference of
# 20,000 messages for a text that none holds, beside one read(2) of
# messages.dat, `cat messages.dat > /dev/null` and `grep -c`/`grep -ci` of
# the same text in the same run, and the search over the whole packet on
# both packets. Prints the commands in microseconds and Locate with its
# ratios to the plain reads, in real time and in CPU time (grep's own, as a
# child's resource use).
#
# Usage: scripts/bench_reader.sh
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

. "$(dirname "$0")/bench_build.sh" qwkbuild reader_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "generate 100000 messages in 20 conferences seed 7"
  echo "conference 21 Long messages"
  for m in 1 2; do
    printf 'message\n  conference 21\n  subject Long message %d\n  text\n' "$m"
    for ((k = 1; k <= 1000; k++)); do
      echo "Line $k of a long message about modems, packets, doors and the night."
    done
    printf '.\nend\n'
  done
} >"$work/reader.txt"
echo "generate 20000 messages in 1 conferences seed 3" >"$work/search.txt"
"$build/tools/qwkbuild" "$work/reader.txt" "$work/READER.QWK"
"$build/tools/qwkbuild" "$work/search.txt" "$work/SEARCH.QWK"

# The machine may be shared: three repetitions of each, their medians.
# Locate, the one benchmark with a counter of its own, runs apart: the CSV
# report fixes its columns at its first row.
for filter in -BM_LocateNotFound BM_LocateNotFound; do
  TW_BENCH_PACKET="$work/READER.QWK" TW_BENCH_SEARCH_PACKET="$work/SEARCH.QWK" \
    "$build/bench/reader_bench" --benchmark_format=csv --benchmark_repetitions=3 \
    --benchmark_filter="$filter" --benchmark_report_aggregates_only=true 2>/dev/null
done | tee "$work/results.csv" | grep -E '^name|_median"' | cut -d, -f1-5
awk -F, '
  /^name,/ { for (i = 1; i <= NF; ++i) if ($i == "\"tune_ms\"" || $i == "tune_ms") tuneColumn = i }
  /^"BM_LocateNotFound[^"]*_median"/ { tune = $tuneColumn; locateCpu = $4 }
  /^"BM_/ {
    gsub(/"/, "", $1)
    if ($9 == "true") { bad = 1; print "error in " $1 ": " $10 }
    if (sub(/_median$/, "", $1)) t[$1] = $3
  }
  function row(text, name) { printf "  %-52s %9.1f\n", text, t[name "/real_time"] }
  END {
    if (bad) print "(the figures of a benchmark in error are left empty)"
    print "\nper command (microseconds), a 5,000-message conference of a 100,000-message packet"
    row("next message (+ key, load, draw, first page)", "BM_NextMessageKey")
    row("previous message (- key, load, draw, first page)", "BM_PreviousMessageKey")
    row("load and draw step alone", "BM_LoadAndDraw")
    row("  the same without status line and header", "BM_LoadAndDrawWithoutStatusLine")
    row("  free memory figure (once per status line)", "BM_HostMemoryLeft")
    row("load and draw a 1,000-line message", "BM_LoadAndDrawLongMessage")
    row("page down in it (PgDn key, draw)", "BM_PageDownKey")
    locate = t["BM_LocateNotFound/real_time"]
    read20 = t["BM_ReadMessagesDat/search/real_time"]
    cat20 = t["BM_CatMessagesDat/search/real_time"]
    printf "\nLocate, a 20,000-message conference, text not found (milliseconds)\n"
    printf "  %-52s %9.2f\n", "Locate (the search)", locate
    printf "  %-52s %9.2f\n", "  the not-found tune that follows it", tune
    printf "  %-52s %9.2f\n", "  what the user waits: search and tune", locate + tune
    printf "  %-52s %9.2f   Locate / read %6.1f\n", "read(2) of its messages.dat", read20, locate / read20
    printf "  %-52s %9.2f   Locate / cat  %6.1f\n", "cat of its messages.dat", cat20, locate / cat20
    grep20 = t["BM_GrepMessagesDat/grep_c/real_time"]
    grepi20 = t["BM_GrepMessagesDat/grep_ci/real_time"]
    printf "  %-52s %9.2f   Locate / grep %6.1f\n", "grep -c of its messages.dat", grep20, locate / grep20
    printf "  %-52s %9.2f   Locate / grep -ci %6.1f\n", "grep -ci of its messages.dat", grepi20, locate / grepi20
    grepCpu = t["BM_GrepMessagesDatCpu/grep_c/manual_time"]
    grepCiCpu = t["BM_GrepMessagesDatCpu/grep_ci/manual_time"]
    printf "\nthe same in CPU time (user and system, milliseconds; goal: Locate at most 1.2 x grep -ci)\n"
    printf "  %-52s %9.2f\n", "Locate (this process)", locateCpu
    printf "  %-52s %9.2f   Locate / grep %6.2f\n", "grep -c (the child)", grepCpu, locateCpu / grepCpu
    printf "  %-52s %9.2f   Locate / grep -ci %6.2f\n", "grep -ci (the child)", grepCiCpu, locateCpu / grepCiCpu
    read100 = t["BM_ReadMessagesDat/reader/real_time"]
    printf "\nthe 100,000-message messages.dat (milliseconds)\n"
    printf "  %-52s %9.2f   next message / read %.4f\n", "read(2)", read100, t["BM_NextMessageKey/real_time"] / 1000 / read100
    printf "  %-52s %9.2f\n", "cat", t["BM_CatMessagesDat/reader/real_time"]
    search20 = t["BM_SearchWholePacket/search/real_time"]
    search100 = t["BM_SearchWholePacket/reader/real_time"]
    printf "\nthe search over the whole packet (S), text not found (milliseconds)\n"
    printf "  %-52s %9.2f   search / grep -ci %6.1f\n", "the 20,000-message packet", search20, search20 / grepi20
    printf "  %-52s %9.2f   search / read %6.1f\n", "the 100,000-message packet", search100, search100 / read100
  }' "$work/results.csv"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
