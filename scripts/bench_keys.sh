#!/usr/bin/env bash
# Times keys typed ahead in the reader and the program at rest, in a real
# terminal (tmux): a packet of 2,000 messages in one conference, its first
# message open, then 1,000 `+` keys sent in one tmux command; the time until
# row 1 shows the last message's number, per key. Then 10 seconds at rest:
# wake-ups a second (context switches of the process) and CPU %.
# MultiMail (Debian's multimail, installed here with apt-get when missing and
# running as root) is measured beside it on the same packet when present.
# With --base COMMIT the same is measured for that commit's tarnwick, built
# in a worktree of its own beside this one, in the same run.
#
# Usage: scripts/bench_keys.sh [--base COMMIT]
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

screen_row() { tm capture-pane -p -t bench 2>/dev/null | sed -n "${1}p"; }
wait_row() {  # row text seconds
  local deadline=$((SECONDS + ${3:-20}))
  until screen_row "$1" | grep -qF -- "$2"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for \"$2\" on row $1:" >&2
      tm capture-pane -p -t bench >&2
      return 1
    fi
    sleep 0.01
  done
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Voluntary plus involuntary context switches, and user plus system ticks.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
# Nanoseconds on the CPU from the scheduler's own account (schedstat), not
# 10 ms clock ticks, which can not show a figure below 0.1 % over 10 s.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

burst=$(printf '+%.0s' $(seq 1 1000))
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
  tm kill-session -t bench
done
[ -n "$peer" ] || echo "(MultiMail is not installed: no peer figures)"
