#!/usr/bin/env bash
# Times keys typed ahead in the reader and the program at rest, in a real
# terminal (tmux): a packet of 2,000 messages in one conference, its first
# message open, then 1,000 `+` keys sent in one tmux command; the time until
# row 1 shows the last message's number, per key. Then 10 seconds at rest:
# wake-ups a second (context switches of the process) and CPU %. Then, for
# Tarnwick, the same at rest on every kind of screen in turn (the reader,
# the header form, the message index, the Locate and Goto pop-ups, the
# conference list and the packet list), IDLE seconds each: the wake-ups the
# process asked for (voluntary context switches, the figure that counts; the
# status-line clock's floor is one a second) apart from the times the
# scheduler took the processor away on a busy machine (involuntary ones).
# MultiMail (Debian's multimail, installed here with apt-get when missing and
# running as root) is measured beside it on the same packet when present.
# With --base COMMIT the same is measured for that commit's tarnwick, built
# in a worktree of its own beside this one, in the same run.
#
# Last, the same burst for Tarnwick at each terminal size of SIZES (columns x
# rows; the first is the yardstick), by turns, medians of SIZE_ROUNDS.
#
# Usage: scripts/bench_keys.sh [--base COMMIT]
# IDLE (environment) sets the seconds at rest per screen (default 10);
# SIZES the terminal sizes (default "80x25 132x50"), SIZE_ROUNDS the rounds
# of the size comparison (default 3).
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

base_commit=
if [ "${1:-}" = --base ]; then base_commit=${2:?--base needs a commit}; fi

. "$(dirname "$0")/bench_build.sh" tarnwick qwkbuild

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed"
  exit 1
fi

work=$(mktemp -d)
socket="tw-bench-keys-$$"
tm() { tmux -u -L "$socket" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
tm -f /dev/null new-session -d -s keeper -x 80 -y 25 "sleep 86400"
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=xterm-256color

programs=("now:$build/tarnwick")
if [ -n "$base_commit" ]; then
  # The base commit's tree and build stay beside the release build, so that
  # a second run only builds what changed.
  base_tree=$build-base-src
  if [ -d "$base_tree" ]; then
    git -C "$base_tree" checkout -q --detach "$base_commit"
  else
    git -C "$root" worktree add -q --detach "$base_tree" "$base_commit"
  fi
  base_build=$build-base
  tw_bench_configure "$base_tree" "$base_build"
  cmake --build "$base_build" -j2 --target tarnwick >/dev/null
  programs=("base $base_commit:$base_build/tarnwick" "${programs[@]}")
fi

if ! command -v mm >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get install -y multimail >/dev/null 2>&1 || true
fi
peer=$(command -v mm || true)
[ -n "$peer" ] && programs+=("MultiMail 0.52:$peer")

echo "generate 2000 messages in 1 conferences seed 3" >"$work/packet.txt"
"$build/tools/qwkbuild" "$work/packet.txt" "$work/BENCH.QWK" >/dev/null

idle_seconds=${IDLE:-10}
# Waits until the screen, or only its row ROW when one is given, holds the
# text.
wait_text() {  # row-or-empty text seconds
  local deadline=$((SECONDS + ${3:-20}))
  until { if [ -n "$1" ]; then screen_row "$1"; else tm capture-pane -p -t bench 2>/dev/null; fi; } |
    grep -qF -- "$2"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for \"$2\"${1:+ on row $1}:" >&2
      tm capture-pane -p -t bench >&2
      return 1
    fi
    sleep 0.01
  done
}
wait_screen() { wait_text "" "$1" "${2:-20}"; }  # text seconds
# Waits until the screen no longer holds the text: a pop-up left with Esc is
# gone before the next key, which would otherwise follow the Esc closely
# enough to be read with it as an Alt key.
wait_gone() {  # text seconds
  local deadline=$((SECONDS + ${2:-20}))
  while tm capture-pane -p -t bench 2>/dev/null | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for \"$1\" to go:" >&2
      tm capture-pane -p -t bench >&2
      return 1
    fi
    sleep 0.01
  done
}
voluntary() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
involuntary() { awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
# One screen at rest: its name, then wake-ups, preemptions a second and CPU %.
at_rest() {  # name pid
  local v0 i0 t0 v1 i1 t1
  sleep 1
  v0=$(voluntary "$2") i0=$(involuntary "$2") t0=$(cpu_ns "$2")
  sleep "$idle_seconds"
  v1=$(voluntary "$2") i1=$(involuntary "$2") t1=$(cpu_ns "$2")
  awk -v name="$1" -v v="$((v1 - v0))" -v i="$((i1 - i0))" -v t="$((t1 - t0))" -v s="$idle_seconds" \
    'BEGIN { printf "  %-30s %10.2f %12.2f %8.3f\n", name, v / s, i / s, 100 * t / 1e9 / s }'
}
# Tarnwick's screens at rest, from the reader on: each is opened, measured
# and left again the way a user would.
screens_at_rest() {  # pid
  local pid=$1
  printf '  %-30s %10s %12s %8s\n' "screen (IDLE=$idle_seconds s each)" "wake-ups/s" "preempted/s" "CPU %"
  at_rest "reader" "$pid"
  tm send-keys -t bench E
  wait_screen "Alt-C to clear field"
  at_rest "header form" "$pid"
  tm send-keys -t bench Escape
  wait_gone "Alt-C to clear field"
  tm send-keys -t bench I
  wait_screen "[ Subject ]"
  at_rest "message index" "$pid"
  tm send-keys -t bench Escape
  wait_gone "[ Subject ]"
  tm send-keys -t bench L
  wait_screen "Search for:"
  at_rest "Locate pop-up" "$pid"
  tm send-keys -t bench Escape
  wait_gone "Search for:"
  tm send-keys -t bench G
  wait_screen "Goto message number"
  at_rest "Goto pop-up" "$pid"
  tm send-keys -t bench Escape
  wait_gone "Goto message number"
  tm send-keys -t bench Escape
  wait_screen "<A>dd Conf"
  at_rest "conference list" "$pid"
  tm send-keys -t bench Escape
  wait_row 25 "c:\\qwk" 60
  at_rest "packet list" "$pid"
}

screen_row() { tm capture-pane -p -t bench 2>/dev/null | sed -n "${1}p"; }
wait_row() { wait_text "$1" "$2" "${3:-20}"; }  # row text seconds
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Voluntary plus involuntary context switches, and user plus system ticks.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
# Nanoseconds on the CPU from the scheduler's own account (schedstat), not
# 10 ms clock ticks, which can not show a figure below 0.1 % over 10 s.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

burst=$(printf '+%.0s' $(seq 1 1000))
rest_report=
printf '%-28s %12s %14s %10s\n' "program" "ms per key" "wake-ups / s" "CPU %"
for entry in "${programs[@]}"; do
  name=${entry%%:*}
  program=${entry#*:}
  if [ "$program" = "$peer" ]; then
    # MultiMail: its own home with the packet in its download directory;
    # the first run asks whether to edit the new .mmailrc.
    home=$work/mmhome
    rm -rf "$home"
    mkdir -p "$home/mmail/down"
    cp "$work/BENCH.QWK" "$home/mmail/down/"
    tm new-session -d -s bench -x 80 -y 25 "exec env HOME='$home' TERM=$term LANG=C.UTF-8 '$program'"
    pid=$(tm display-message -p -t bench '#{pane_pid}')
    wait_row 9 "Edit .mmailrc now?"
    tm send-keys -t bench n Enter
    wait_row 13 "BENCH"
    tm send-keys -t bench Down Enter
    wait_row 3 "Active Areas" 60
    tm send-keys -t bench Down Down Enter
    wait_row 3 "Unread in Generated 1"
    tm send-keys -t bench Enter
    number_row=2
  else
    c=$work/c-$RANDOM
    mkdir -p "$c/qwk" "$c/rep" "$work/home"
    # BEEP=NO: the tone for mail to the user lasts two ticks by design, and
    # the peer sounds none; the burst measures the keys alone.
    printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' 'BEEP=NO' >"$work/home/tarnwick.cfg"
    cp "$work/BENCH.QWK" "$c/qwk/"
    tm new-session -d -s bench -x 80 -y 25 \
      "exec env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'"
    pid=$(tm display-message -p -t bench '#{pane_pid}')
    wait_row 25 "Tarnwick"
    tm send-keys -t bench Home Enter
    wait_row 25 "Packet: BENCH.QWK" 60
    # The personal mail comes first in the conference list.
    tm send-keys -t bench Down Enter
    number_row=1
  fi
  wait_row "$number_row" "1 of 2000" 60
  sleep 1
  start=$(now_ms)
  tm send-keys -t bench -l "$burst"
  wait_row "$number_row" "1001 of 2000" 120
  elapsed=$(($(now_ms) - start))
  sleep 1
  s0=$(switches "$pid")
  t0=$(cpu_ns "$pid")
  sleep 10
  s1=$(switches "$pid")
  t1=$(cpu_ns "$pid")
  awk -v name="$name" -v ms="$elapsed" -v s="$((s1 - s0))" -v t="$((t1 - t0))" \
    'BEGIN { printf "%-28s %12.3f %14.1f %10.3f\n", name, ms / 1000, s / 10, 100 * t / 1e9 / 10 }'
  [ "$program" = "$peer" ] || rest_report+="$name at rest, screen by screen"$'\n'"$(screens_at_rest "$pid")"$'\n'
  tm kill-session -t bench
done
[ -n "$peer" ] || echo "(MultiMail is not installed: no peer figures)"
echo
printf '%s' "$rest_report"
echo "(the status-line clock changes once every 18 timer ticks: 1.01 wake-ups a second is the floor)"

# The burst at each terminal size: the packet opened, its conference entered
# and 1,000 `+` keys sent, as above; prints the milliseconds of the burst.
burst_at_size() {  # columns rows
  local c=$work/c-size-$RANDOM start
  mkdir -p "$c/qwk" "$c/rep" "$work/home"
  printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' 'BEEP=NO' >"$work/home/tarnwick.cfg"
  cp "$work/BENCH.QWK" "$c/qwk/"
  tm new-session -d -s bench -x "$1" -y "$2" \
    "exec env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$build/tarnwick'"
  wait_screen "Tarnwick v" >/dev/null
  tm send-keys -t bench Home Enter
  wait_screen "Packet: BENCH.QWK" 60 >/dev/null
  tm send-keys -t bench Down Enter
  wait_screen "1 of 2000" 60 >/dev/null
  sleep 1
  start=$(now_ms)
  tm send-keys -t bench -l "$burst"
  wait_screen "1001 of 2000" 120 >/dev/null
  echo $(($(now_ms) - start))
  tm kill-session -t bench
  rm -rf "$c"
}
sizes=(${SIZES:-80x25 132x50})
declare -A size_ms
for ((round = 1; round <= ${SIZE_ROUNDS:-3}; round++)); do
  for size in "${sizes[@]}"; do
    size_ms[$size]+="$(burst_at_size "${size%x*}" "${size#*x}") "
  done
done
echo
echo "Tarnwick's burst of 1,000 + keys by terminal size (ms per key, medians of ${SIZE_ROUNDS:-3}, sizes by turns)"
first_size=${sizes[0]}
yardstick=$(printf '%s\n' ${size_ms[$first_size]} | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
for size in "${sizes[@]}"; do
  ms=$(printf '%s\n' ${size_ms[$size]} | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
  awk -v size="$size" -v ms="$ms" -v y="$yardstick" -v first="$first_size" \
    'BEGIN { printf "  %-10s %10.3f   / %s %.2fx   (goal: at most 1.5x)\n", size, ms / 1000, first, ms / y }'
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
