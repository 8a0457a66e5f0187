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
# apt-get when missing and running as root) on the same packets in its
# download directory and as many REP packets in its upload directory, at
# 50, 500 and 2,000 packets: medians of ROUNDS starts, the two programs by
# turns, with the peak memory (VmHWM) of each once its list is drawn.
#
# Usage: scripts/bench_start.sh [ROUNDS] [SIZES]    (default 7, "50 500 2000")
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

rounds=${1:-7}
sizes=${2:-50 500 2000}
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
# One directory tree per size: the packets, the REP packets and both
# programs' homes.
for n in $sizes; do
  d=$work/n$n
  mkdir -p "$d/home" "$d/c/qwk" "$d/c/rep" "$d/mm/mmail/down" "$d/mm/mmail/up"
  printf 'QWKDIR=c:\\qwk\r\nREPLYDIR=c:\\rep\r\n' >"$d/home/tarnwick.cfg"
  for i in $(seq 1 "$n"); do
    cp "$work/P.QWK" "$d/c/qwk/PK$i.QWK"
    cp "$work/P.QWK" "$d/c/rep/PK$i.REP"
    cp "$work/P.QWK" "$d/mm/mmail/down/PK$i.QWK"
    cp "$work/P.QWK" "$d/mm/mmail/up/PK$i.REP"
  done
done

# Starts command in a shell that waits for a line first, so that the watcher
# is attached before the program starts; Enter then starts it. Prints the
# seconds until text (the last text its packet list draws) is written, and
# the program's peak resident memory in kB at that moment.
# Each start has a tmux server of its own (the function runs in a subshell).
time_start() {
  local command=$1 text=$2 took pid hwm
  socket="tw-bench-start-$$-$BASHPID"
  tm -f /dev/null new-session -d -s start -x 80 -y 25 "read line; exec $command"
  pid=$(tm display-message -p -t start '#{pane_pid}')
  watch_start start
  took=$(watch_time Enter "$text")
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  watch_stop
  tm kill-server
  echo "$took ${hwm:-0}"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

unset TMUX
printf 'start-up until the packet list is drawn (milliseconds, medians of %s, the programs by turns),\n' "$rounds"
printf 'with as many REP packets; peak memory (VmHWM, MB) when the list is drawn\n'
printf '  %8s %10s %10s %8s %10s %10s\n' packets Tarnwick MultiMail ratio "TW MB" "MM MB"
for n in $sizes; do
  d=$work/n$n
  tw_command="env TERM=xterm-256color LANG=C.UTF-8 TARNWICK='$d/home' TARNWICK_DRIVE_C='$d/c' '$build/tarnwick'"
  mm_command="env HOME='$d/mm' TERM=xterm-256color LANG=C.UTF-8 '$peer'"
  if [ -n "$peer" ]; then
    # The first run writes MultiMail's .mmailrc and asks whether to edit it.
    socket="tw-bench-start-$$"
    tm -f /dev/null new-session -d -s start -x 80 -y 25 "exec $mm_command"
    for _ in $(seq 1 100); do
      tm capture-pane -p -t start | grep -qF "Edit .mmailrc now?" && break
      sleep 0.1
    done
    tm send-keys -t start n Enter
    sleep 1
    tm kill-server
  fi
  tw_times=() tw_mem=() mm_times=() mm_mem=()
  for ((i = 1; i <= rounds; i++)); do
    read -r t m < <(time_start "$tw_command" "> - Exit")
    tw_times+=("$t") tw_mem+=("$m")
    if [ -n "$peer" ]; then
      read -r t m < <(time_start "$mm_command" "Other functions")
      mm_times+=("$t") mm_mem+=("$m")
    fi
  done
  tw=$(median "${tw_times[@]}")
  twm=$(median "${tw_mem[@]}")
  if [ -n "$peer" ]; then
    mmt=$(median "${mm_times[@]}")
    mmm=$(median "${mm_mem[@]}")
    awk -v n="$n" -v a="$tw" -v b="$mmt" -v am="$twm" -v bm="$mmm" \
      'BEGIN { printf "  %8d %10.1f %10.1f %7.2fx %10.1f %10.1f\n", n, a * 1000, b * 1000, a / b, am / 1024, bm / 1024 }'
  else
    awk -v n="$n" -v a="$tw" -v am="$twm" 'BEGIN { printf "  %8d %10.1f %10s %8s %10.1f\n", n, a * 1000, "-", "-", am / 1024 }'
  fi
done
[ -n "$peer" ] || echo "  (MultiMail is not installed: no peer figures)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
