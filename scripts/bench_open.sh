#!/usr/bin/env bash
# Times opening and closing a large packet in the real program: a packet of
# 100,000 messages in 20 conferences made by qwkbuild, tarnwick running in a
# tmux terminal. Opening is timed from Enter in the packet list until the
# conference list is drawn; closing from Q there until the packet list is
# back. Both are read off the program's output as it is written (a tmux
# control-mode client, bench_watch.sh). Beside them, in the same rounds, each
# step after a `sync`: plain `unzip -o -qq` of the packet, `rm -rf` of what
# unzip wrote (what the close no longer waits for: the work directory is
# removed in the background, and the time until it is gone is shown too) and
# `zip -q` adding a file to a copy of the packet (what closing does with the
# bookmark). Ratios are given of the medians and as the median of each
# round's ratio. Then the peak memory of
# MultiMail (Debian's multimail, installed with apt-get when missing and
# running as root) after it has opened the same packet from its download
# directory.
#
# Usage: scripts/bench_open.sh [MESSAGES] [ROUNDS]    (defaults 100000 and 3)
# TW_BENCH_BUILD names the release build directory (default build-bench).
# TW_BENCH_DESCRIPTION names a qwkbuild description to use instead of the
# generated messages (MESSAGES is then only a label), as bench_members.sh does.
set -euo pipefail

messages=${1:-100000}
rounds=${2:-3}
. "$(dirname "$0")/bench_build.sh" tarnwick qwkbuild

work=$(mktemp -d)
socket="tw-bench-$$"
tm() { tmux -u -L "$socket" "$@"; }
trap 'tm capture-pane -p -t bench 2>/dev/null | tail -5 >&2 || true; tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

mkdir -p "$work/home" "$work/c/qwk" "$work/c/rep"
if [ -n "${TW_BENCH_DESCRIPTION:-}" ]; then
  cp "$TW_BENCH_DESCRIPTION" "$work/bench.txt"
else
  echo "generate $messages messages in 20 conferences seed 7" >"$work/bench.txt"
fi
"$build/tools/qwkbuild" "$work/bench.txt" "$work/c/qwk/BENCH.QWK" >/dev/null
printf 'QWKDIR=c:\\qwk\r\nREPLYDIR=c:\\rep\r\n' >"$work/home/tarnwick.cfg"

now() { date +%s.%N; }
row25() { tm capture-pane -p -t bench 2>/dev/null | sed -n 25p; }
wait_for() {  # text on row 25, at most 120 seconds
  local deadline=$((SECONDS + 120))
  until row25 | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || { echo "timed out waiting for: $1" >&2; exit 1; }
    sleep 0.01
  done
}
elapsed() { echo "$2 - $1" | bc; }

unset TMUX
tm -f /dev/null new-session -d -s bench -x 80 -y 25 \
  "env TERM=xterm-256color LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$work/c' '$build/tarnwick'"
# The packet list shows the packet directory's pattern on row 25 (in the
# case the settings wrote it); give it a
# moment to settle so the first key is not taken as type-ahead.
wait_for "\\*.q??"
sleep 1

# The times come from a watcher that sees the program's output as it is
# written (bench_watch.sh); row 25 is then checked on the screen itself.
. "$root/scripts/bench_watch.sh"
watch_start bench
open_times=()
close_times=()
gone_times=()
unzip_times=()
zip_times=()
rm_times=()
open_ratios=()
close_ratios=()
echo "bookmark" >"$work/TW.BMK"
# The peers run in the same rounds, between the program's opening and
# closing, so that a change in the machine's load falls on both alike.
for ((i = 1; i <= rounds; i++)); do
  # Closing moves the highlight one item down, so go back to the packet first.
  tm send-keys -t bench Home
  # Each timed step starts with nothing left to write back from the one
  # before, which would otherwise slow down whichever comes next.
  sync
  sleep 0.5
  open_times+=("$(watch_time Enter "Packet: BENCH.QWK")")
  wait_for "Packet: BENCH.QWK"
  rm -rf "$work/unzipped"
  sync
  start=$(now)
  unzip -o -qq "$work/c/qwk/BENCH.QWK" -d "$work/unzipped"
  unzip_times+=("$(elapsed "$start" "$(now)")")
  # What removing the work directory costs: the same files, just written as
  # the work directory's are, removed by rm.
  sync
  start=$(now)
  rm -rf "$work/unzipped"
  rm_times+=("$(elapsed "$start" "$(now)")")
  if command -v zip >/dev/null 2>&1; then
    cp "$work/c/qwk/BENCH.QWK" "$work/copy.zip"
    sync
    start=$(now)
    (cd "$work" && zip -q copy.zip TW.BMK)
    zip_times+=("$(elapsed "$start" "$(now)")")
  fi
  sync
  sleep 0.2
  # Q leaves the packet as Esc does, without the wait that tells a lone Esc
  # from the start of a key's escape sequence.
  start=$(now)
  close_times+=("$(watch_time q "*.q??")")
  wait_for "\\*.q??"
  # The work directory is removed in the background once the packet list
  # is back; the next round starts when it is gone.
  until [ ! -e "$work/c/tw\$\$gone" ] && [ ! -e "$work/c/tw\$\$work" ]; do sleep 0.005; done
  gone_times+=("$(elapsed "$start" "$(now)")")
  open_ratios+=("$(echo "${open_times[-1]} / ${unzip_times[-1]}" | bc -l)")
  ((${#zip_times[@]})) && close_ratios+=("$(echo "${close_times[-1]} / ${zip_times[-1]}" | bc -l)")
  sleep 0.5
done
watch_stop
# The peak memory of the program so far: start-up and the openings.
pid=$(tm list-panes -t bench -F '#{pane_pid}')
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
tm send-keys -t bench Escape

# The peer: MultiMail opening the same packet, its peak read once its area
# list is drawn. It unpacks with an unzip child, whose memory is not its own.
if ! command -v mm >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get install -y multimail >/dev/null 2>&1 || true
fi
peer=$(command -v mm || true)
peer_kb=""
if [ -n "$peer" ]; then
  mkdir -p "$work/mm/mmail/down" "$work/mm/mmail/up"
  cp "$work/c/qwk/BENCH.QWK" "$work/mm/mmail/down/"
  pm() { tmux -u -L "$socket-mm" "$@"; }
  pm -f /dev/null new-session -d -s peer -x 80 -y 25 \
    "env HOME='$work/mm' TERM=xterm-256color LANG=C.UTF-8 '$peer'"
  peer_screen() { pm capture-pane -p -t peer 2>/dev/null | grep -qF -- "$1"; }
  peer_wait() {
    local deadline=$((SECONDS + 120))
    until peer_screen "$1"; do
      ((SECONDS < deadline)) || { echo "MultiMail: timed out waiting for: $1" >&2; return 1; }
      sleep 0.05
    done
  }
  # The first run writes its .mmailrc and asks whether to edit it.
  peer_wait "Edit .mmailrc now?" && pm send-keys -t peer n Enter
  # The packet list starts on "<..>"; the packet is the line below.
  peer_wait "BENCH" && sleep 0.5 && pm send-keys -t peer Down && sleep 0.3 && pm send-keys -t peer Enter
  if peer_wait "Active Areas"; then
    peer_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$(pm list-panes -t peer -F '#{pane_pid}')/status")
  fi
  pm kill-server >/dev/null 2>&1 || true
fi

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
open=$(median "${open_times[@]}")
close=$(median "${close_times[@]}")
unz=$(median "${unzip_times[@]}")
printf 'packet: %s, %d members, %d bytes; median of %d rounds\n' \
  "${TW_BENCH_LABEL:-$messages messages}" "$(unzip -Z1 "$work/c/qwk/BENCH.QWK" | wc -l)" \
  "$(stat -c %s "$work/c/qwk/BENCH.QWK")" "$rounds"
printf 'open until the conference list is drawn: %.3f s\n' "$open"
printf 'unzip -o -qq of the packet:              %.3f s   (open / unzip %.2f; median of the rounds'"'"' ratios %.2f)\n' \
  "$unz" "$(echo "$open / $unz" | bc -l)" "$(median "${open_ratios[@]}")"
printf 'close until the packet list is back:     %.3f s\n' "$close"
if [ -n "$peer_kb" ]; then
  printf 'peak memory of the program (VmHWM):      %.1f MB   MultiMail 0.52 after opening it: %.1f MB (Tarnwick / MultiMail %.2f)\n' \
    "$(echo "$peak_kb / 1024" | bc -l)" "$(echo "$peer_kb / 1024" | bc -l)" "$(echo "$peak_kb / $peer_kb" | bc -l)"
else
  printf 'peak memory of the program (VmHWM):      %.1f MB   (no MultiMail figure)\n' "$(echo "$peak_kb / 1024" | bc -l)"
fi
rmt=$(median "${rm_times[@]}")
printf 'rm -rf of the unpacked files:            %.3f s\n' "$rmt"
printf 'from q until the work directory is gone: %.3f s   (removed in the background after the packet list)\n' \
  "$(median "${gone_times[@]}")"
if ((${#zip_times[@]})); then
  zp=$(median "${zip_times[@]}")
  printf 'zip -q adding a file to the packet:      %.3f s   (close / zip %.2f; median of the rounds'"'"' ratios %.2f)\n' \
    "$zp" "$(echo "$close / $zp" | bc -l)" "$(median "${close_ratios[@]}")"
fi
