#!/usr/bin/env bash
# The real tarnwick's message reader in a terminal (tmux): open a packet,
# read through a conference with Space (a 40-line message paged at lines 18
# and 35, then the next message), the end of the conference back in the list
# with the conference marked read. Exits 77 when tmux is missing.
# Usage: reader_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: reader_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: reader_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=rd
socket_name=reader
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk

{
  printf 'bbs-id TESTBBS\nconference 3 Coding\nconference 5 Trades\n'
  printf 'message\n  conference 3\n  subject Long one\n  text\n'
  for n in $(seq 1 40); do printf 'Line %d\n' "$n"; done
  printf '.\nend\n'
  printf 'message\n  conference 3\n  subject Short one\n  text\nJust this.\n.\nend\n'
  printf 'message\n  conference 5\n  subject Elsewhere\n  text\nHello.\n.\nend\n'
} >"$work/qwk.desc"

mkdir -p "$work/home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$work/home/tarnwick.cfg"
"$qwkbuild" "$work/qwk.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"
wait_until "packet list" row_has 25 "Tarnwick v1.0"

key Home
key Enter
wait_until "conference list" row_has 25 "Packet: TEST.QWK"
key Enter
wait_until "first message" row_has 1 "1 of 2"
row_has 3 "Long one" || fail "subject of the first message"
row_has 5 "[Line 1/" || fail "line number 1"
row_has 24 "[More]" || fail "no [More] on the first page"
key Space
wait_until "page at line 18" row_has 5 "[Line 18/"
row_has 6 "Line 18" || fail "text at line 18"
key Space
wait_until "page at line 35" row_has 5 "[Line 35/"
row_has 11 "Line 40" || fail "last line on the last page"
row_has 24 "[More]" && fail "[More] on the last page"
key Space
wait_until "next message" row_has 1 "2 of 2"
row_has 6 "Just this." || fail "text of the second message"
key Space
wait_until "end of the conference" screen_has "Last message in conference"
wait_until "back in the conference list" row_has 25 "Packet: TEST.QWK"
# Both messages read: the conference's entry carries the all-read marker.
wait_until "all-read marker" screen_has "■"
key Escape
wait_until "packet list again" row_has 25 "Tarnwick v1.0"
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
echo "ok read through a conference with Space"
