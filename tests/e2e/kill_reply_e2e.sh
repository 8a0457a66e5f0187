#!/usr/bin/env bash
# Kill in the real tarnwick, in a terminal (tmux): a REP packet of three
# replies waits beside the QWK packet; in the Replies conference the middle
# reply is killed (the third takes its place), then the last; leaving the
# packet builds a REP packet that holds the first reply byte for byte. With
# a REP packet of one reply, killing it goes back to the conference list, and
# leaving then removes the REP packet. Exits 77 when tmux or unzip is missing.
# Usage: kill_reply_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: kill_reply_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: kill_reply_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=kill
socket_name=kill-reply
term=xterm-256color
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

mkdir -p "$work/home" "$c/qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' >"$work/home/tarnwick.cfg"
cat >"$work/qwk.desc" <<'DESC'
bbs-id TESTBBS
conference 3 Coding
message
  conference 3
  subject Hello
  text
Hello.
.
end
DESC
{
  echo "kind rep"
  echo "bbs-id TESTBBS"
  for n in one two three; do
    printf 'message\n  conference 3\n  to SYSOP\n  subject Reply %s\n  text\nThe reply called %s.\n.\nend\n' "$n" "$n"
  done
} >"$work/rep.desc"
"$qwkbuild" "$work/qwk.desc" "$c/qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"
"$qwkbuild" --dir "$work/rep.desc" "$work/loose" >/dev/null || fail "qwkbuild --dir"
"$qwkbuild" "$work/rep.desc" "$c/rep/TESTBBS.REP" >/dev/null || fail "qwkbuild REP"
touch -d "2024-05-02 10:00" "$c/qwk/TEST.QWK"
touch -d "2024-05-03 09:05" "$c/rep/TESTBBS.REP"
# Each reply is a header block and one text block, after the BBS id block.
[ "$(stat -c %s "$work/loose/TESTBBS.msg")" = $((7 * 128)) ] || fail "unexpected REP message file size"

open_replies() {
  key Home
  key Enter
  wait_until "conference list" in_list
  wait_until "Replies entry" screen_has "Replies"
  key Home
  key Enter
}

start
open_replies
wait_until "first reply" showing 1 3 "SYSOP"
key +
wait_until "second reply" row_has 3 "Reply two"
key k
wait_until "kill question" screen_has "Kill this message?"
key y
wait_until "third reply in the second place" row_has 3 "Reply three"
row_has 1 " 2 of 2 " || fail "not 2 of 2 after the kill: $(row 1)"
key k
wait_until "kill question again" screen_has "Kill this message?"
key y
wait_until "first reply left" row_has 3 "Reply one"
row_has 1 " 1 of 1 " || fail "not 1 of 1 after the second kill: $(row 1)"
key Escape
wait_until "conference list after the kills" in_list
key Escape
wait_until "packet list" in_packet_list
unzip -p "$c/rep/TESTBBS.REP" TESTBBS.MSG >"$work/left.msg" || fail "no TESTBBS.MSG in the REP packet"
head -c $((3 * 128)) "$work/loose/TESTBBS.msg" | cmp -s - "$work/left.msg" || fail "the REP packet does not hold just the first reply"

# A REP packet of one reply: killing it goes back to the list, and leaving
# sends nothing.
key Escape
wait_until "end of the first run" screen_has "ENDED 0"
printf 'kind rep\nbbs-id TESTBBS\nmessage\n  conference 3\n  to SYSOP\n  subject Lonely\n  text\nAlone.\n.\nend\n' >"$work/one.desc"
rm -f "$c/rep/TESTBBS.REP"
"$qwkbuild" "$work/qwk.desc" "$c/qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet again"
"$qwkbuild" "$work/one.desc" "$c/rep/TESTBBS.REP" >/dev/null || fail "qwkbuild one REP"
touch -d "2024-05-02 10:00" "$c/qwk/TEST.QWK"
touch -d "2024-05-03 09:05" "$c/rep/TESTBBS.REP"
start
open_replies
wait_until "the only reply" row_has 3 "Lonely"
key k
wait_until "kill question for the only reply" screen_has "Kill this message?"
key y
wait_until "conference list without replies" in_list
wait_until "no Replies entry" screen_lacks "Replies"
key Escape
wait_until "packet list at the end" in_packet_list
[ ! -e "$c/rep/TESTBBS.REP" ] || fail "the REP packet of killed replies is still there"
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
echo "PASS"
