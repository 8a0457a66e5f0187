#!/usr/bin/env bash
# Times opening a packet of 20,000 messages that has a HEADERS.DAT beside the
# same packet without one, in the real program in a tmux terminal: from Enter
# in the packet list until the conference list is drawn, and from there until
# the first message of the conference is drawn (the first message shown is
# where HEADERS.DAT is read). Read off the program's output as it is written
# (bench_watch.sh); the two packets by turns, medians of ROUNDS openings.
# Both packets are made by qwkbuild from one description; the one with
# HEADERS.DAT has a section (To, From, Subject whole and a Message-ID) for
# every message, as boards of today send.
#
# Usage: scripts/bench_headers.sh [ROUNDS] [MESSAGES]    (defaults 5 and 20000)
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

rounds=${1:-5}
messages=${2:-20000}
. "$(dirname "$0")/bench_build.sh" tarnwick qwkbuild

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed"
  exit 1
fi
work=$(mktemp -d)
socket="tw-bench-headers-$$"
tm() { tmux -u -L "$socket" "$@"; }
trap 'watch_stop 2>/dev/null || true; tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
. "$root/scripts/bench_watch.sh"

# One description, written with and without the HEADERS.DAT sections.
describe() {  # headers: yes or no
  awk -v n="$messages" -v headers="$1" 'BEGIN {
    print "bbs-id BENCH"
    print "conference 1 Today"
    for (k = 1; k <= n; ++k) {
      print "message"
      print "  conference 1"
      printf "  to Reader Number %d With A Long Name\n", k % 97
      printf "  from Writer Number %d Of Another Board\n", k % 89
      printf "  subject Re: A subject that is longer than the header holds, number %d\n", k
      if (headers == "yes") {
        print "  headers yes"
        printf "  header Message-ID <%d.1@bench.example>\n", k
      }
      print "  text"
      for (l = 1; l <= 8; ++l) printf "Line %d of message %d about modems, doors and the night.\n", l, k
      print "."
      print "end"
    }
  }'
}
mkdir -p "$work/home" "$work/c/qwk" "$work/c/rep"
describe yes >"$work/with.txt"
describe no >"$work/without.txt"
"$build/tools/qwkbuild" "$work/with.txt" "$work/c/qwk/WITH.QWK" >/dev/null
"$build/tools/qwkbuild" "$work/without.txt" "$work/c/qwk/WITHOUT.QWK" >/dev/null
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'BEEP=NO' >"$work/home/tarnwick.cfg"

# Opens the packet at the given place of the packet list (1: WITH, 2:
# WITHOUT, in name order), enters its conference and prints the seconds
# until the conference list (its status line, "Packet: WITH.QWK" or
# "Packet: WITHOUT.QWK", the last text it draws) and until the first
# message; then ends the program.
time_open() {  # downs
  local downs=$1 opened first pid
  # The program starts only once the watcher is attached (a line read
  # first), as in bench_start.sh.
  tm -f /dev/null new-session -d -s bench -x 80 -y 25 \
    "read line; exec env TERM=xterm-256color LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$work/c' '$build/tarnwick'"
  pid=$(tm display-message -p -t bench '#{pane_pid}')
  watch_start bench
  watch_time Enter "> - Exit" >/dev/null
  sleep 0.3
  tm send-keys -t bench Home
  for ((k = 1; k < downs; k++)); do tm send-keys -t bench Down; done
  sleep 0.3
  opened=$(watch_time Enter "Packet: WITH")
  sleep 0.3
  # The conference after the personal mail.
  tm send-keys -t bench Down
  sleep 0.3
  first=$(watch_time Enter "of $messages")
  watch_stop
  tm kill-server
  # The hang-up makes the program close the packet first: the next start
  # on the same work drive waits until it has ended (a second copy is
  # refused).
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  echo "$opened $first"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

unset TMUX
with_open=() with_first=() without_open=() without_first=()
for ((i = 1; i <= rounds; i++)); do
  read -r a b < <(time_open 1)
  with_open+=("$a") with_first+=("$b")
  read -r a b < <(time_open 2)
  without_open+=("$a") without_first+=("$b")
done
wo=$(median "${with_open[@]}") wf=$(median "${with_first[@]}")
no=$(median "${without_open[@]}") nf=$(median "${without_first[@]}")
echo "opening a packet of $messages messages (milliseconds, medians of $rounds, the packets by turns)"
printf '  %-40s %12s %12s %10s\n' "" "with" "without" "with / without"
awk -v a="$wo" -v b="$no" 'BEGIN { printf "  %-40s %12.1f %12.1f %9.3fx\n", "Enter until the conference list", a * 1000, b * 1000, a / b }'
awk -v a="$wf" -v b="$nf" 'BEGIN { printf "  %-40s %12.1f %12.1f %9.3fx\n", "then Enter until the first message", a * 1000, b * 1000, a / b }'
awk -v a="$wo" -v b="$no" -v c="$wf" -v d="$nf" \
  'BEGIN { printf "  %-40s %12.1f %12.1f %9.3fx   (goal: at most 1.10x)\n", "both", (a + c) * 1000, (b + d) * 1000, (a + c) / (b + d) }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
