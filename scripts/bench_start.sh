#!/usr/bin/env bash
# Times start-up with 500 packets and 500 REP packets.
#
# First the packet list's build alone (bench/packet_list_bench.cpp), beside
# the same list with one REP look-up per packet and a plain listing of both
# directories: medians of five rounds in milliseconds.
#
# Then the real program in a tmux terminal, from the moment it is started
# until its packet list is drawn (read off its output as it is written,
# bench_watch.sh), beside MultiMail (Debian's multimail, installed with
# apt-get when missing and running as root) on the same 500 packets in its
# download directory and the 500 REP packets in its upload directory: medians
# of ROUNDS starts.
#
# Usage: scripts/bench_start.sh [ROUNDS]    (default 7)
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

rounds=${1:-7}
. "$(dirname "$0")/bench_build.sh" packet_list_bench tarnwick qwkbuild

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

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: no start-up figures"
  exit 0
fi
if ! command -v mm >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get install -y multimail >/dev/null 2>&1 || true
fi
peer=$(command -v mm || true)

work=$(mktemp -d)
socket="tw-bench-start-$$"
tm() { tmux -u -L "$socket" "$@"; }
trap 'watch_stop 2>/dev/null || true; tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
. "$root/scripts/bench_watch.sh"

echo "generate 20 messages in 2 conferences seed 3" >"$work/packet.txt"
"$build/tools/qwkbuild" "$work/packet.txt" "$work/P.QWK" >/dev/null
mkdir -p "$work/home" "$work/c/qwk" "$work/c/rep" "$work/mm/mmail/down" "$work/mm/mmail/up"
printf 'QWKDIR=c:\\qwk\r\nREPLYDIR=c:\\rep\r\n' >"$work/home/tarnwick.cfg"
for i in $(seq 1 500); do
  cp "$work/P.QWK" "$work/c/qwk/PK$i.QWK"
  cp "$work/P.QWK" "$work/c/rep/PK$i.REP"
  cp "$work/P.QWK" "$work/mm/mmail/down/PK$i.QWK"
  cp "$work/P.QWK" "$work/mm/mmail/up/PK$i.REP"
done

# Starts command in a shell that waits for a line first, so that the watcher
# is attached before the program starts; Enter then starts it. Prints the
# seconds until text (the last text its packet list draws) is written.
# Each start has a tmux server of its own (the function runs in a subshell).
time_start() {
  local command=$1 text=$2 took
  socket="tw-bench-start-$$-$BASHPID"
  tm -f /dev/null new-session -d -s start -x 80 -y 25 "read line; exec $command"
  watch_start start
  took=$(watch_time Enter "$text")
  watch_stop
  tm kill-server
  echo "$took"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

unset TMUX
tw_command="env TERM=xterm-256color LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$work/c' '$build/tarnwick'"
mm_command="env HOME='$work/mm' TERM=xterm-256color LANG=C.UTF-8 '$peer'"
if [ -n "$peer" ]; then
  # The first run writes MultiMail's .mmailrc and asks whether to edit it.
  tm -f /dev/null new-session -d -s start -x 80 -y 25 "exec $mm_command"
  for _ in $(seq 1 100); do
    tm capture-pane -p -t start | grep -qF "Edit .mmailrc now?" && break
    sleep 0.1
  done
  tm send-keys -t start n Enter
  sleep 1
  tm kill-server
fi
tw_times=()
mm_times=()
for ((i = 1; i <= rounds; i++)); do
  tw_times+=("$(time_start "$tw_command" "> - Exit")")
  [ -n "$peer" ] && mm_times+=("$(time_start "$mm_command" "Other functions")")
done
tw=$(median "${tw_times[@]}")
echo "start-up until the packet list of 500 packets is drawn (seconds, medians of $rounds)"
printf '  %-44s %8.4f\n' "Tarnwick" "$tw"
if [ -n "$peer" ]; then
  mmt=$(median "${mm_times[@]}")
  printf '  %-44s %8.4f   Tarnwick / this %.2f\n' "MultiMail 0.52" "$mmt" "$(echo "$tw / $mmt" | bc -l)"
else
  echo "  (MultiMail is not installed: no peer figure)"
fi
