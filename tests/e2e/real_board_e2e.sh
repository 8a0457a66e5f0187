#!/usr/bin/env bash
# The real tarnwick on a packet written the way real boards wrote them
# (packets/real_board.desc), in a terminal (tmux): no conference list in
# control.dat, no index files, lower-case stored members dated 1980, NUL
# padding, block counts one too small, a last line without its end byte and
# two extra members. The packet opens; the list shows "Conference N" entries
# with their counts (unread/total once some are read) and the Personal entry; Space reads every message whole;
# leaving stores TW.BMK beside the untouched original members, and a new
# start resumes where the reading stopped. Exits 77 when tmux or unzip is
# missing.
# Usage: real_board_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: real_board_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: real_board_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=rb
socket_name=real-board
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

desc=$(dirname "$0")/packets/real_board.desc
qwk=$c/qwk

mkdir -p "$work/home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$work/home/tarnwick.cfg"
"$qwkbuild" "$desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

# The members as the board packed them: names, sizes, methods and dates,
# and each member's bytes.
members() { unzip -Zl "$1" | grep '^-'; }
members "$qwk/TEST.QWK" >"$work/members.before"
grep -q ' stor 80-Jan-01 00:00 control.dat$' "$work/members.before" ||
  fail "qwkbuild did not store a lower-case control.dat dated 1980: $(cat "$work/members.before")"
unzip -Z1 "$qwk/TEST.QWK" | grep -qi '\.ndx$' && fail "qwkbuild wrote index files"
mkdir "$work/original"
unzip -q "$qwk/TEST.QWK" -d "$work/original" || fail "cannot unpack the packet for comparison"

# The conference list's entry on a row, between the frame's bars.
entry_is() { row_has "$1" "│$2│"; }
# The text window (rows 6 to 23) holds exactly these lines from column 2,
# and blank rows after them: nothing lost, nothing added, no padding shown.
text_is() {
  local r=6 line rows
  mapfile -t rows < <(screen)
  for line in "$@"; do
    [ "${rows[r - 1]%"${rows[r - 1]##*[! ]}"}" = " $line" ] || return 1
    r=$((r + 1))
  done
  while ((r <= 23)); do
    [ -z "${rows[r - 1]// /}" ] || return 1
    r=$((r + 1))
  done
}
end_program() {
  key Escape
  wait_until "packet list after leaving the packet" in_packet_list
  key Escape
  wait_until "Esc did not end the program" screen_has "ENDED 0"
}

start
wait_until "the packet in the packet list" row_has 8 "TEST.QWK"
key Home
key Enter
wait_until "conference list" in_list
screen_lacks "corrupted" || fail "the packet was reported as damaged"
# Built from messages.dat: two messages to JOHN DOE, and the conferences
# control.dat does not list under their numbers.
wait_until "the Personal entry" entry_is 4 "     Personal        (2) "
wait_until "Conference 1 with 3 messages" entry_is 5 " 1   Conference 1    (3) "
wait_until "Conference 2 with 2 messages" entry_is 6 " 2   Conference 2    (2) "
wait_until "Conference 7 with 1 message" entry_is 7 " 7   Conference 7    (1) "
row_has 8 "└" || fail "more entries than four"
echo "ok packet opened with its conferences"

# Conference 1: a plain message, the long one whose count leaves its last
# block out, and the last message of the file whose count leaves no text.
key Down
key Enter
wait_until "Conference 1, message 1" showing 1 3 ALICE
row_has 4 "Conf. # : 1 - Conference 1" || fail "conference name of message 1"
wait_until "whole text of message 1" text_is "Alice says welcome." "Glad to have you here."
key Space
wait_until "Conference 1, the long message" showing 2 3 CAROL
mapfile -t carol < <(grep '^Carol line' "$desc")
[ ${#carol[@]} = 18 ] || fail "the packet description's long message is not 18 lines"
wait_until "all 18 lines of the long message" text_is "${carol[@]}"
row_has 24 "[More]" && fail "[More] under an 18-line message"
key Space
wait_until "Conference 1, message 3" showing 3 3 FRANK
wait_until "the text past a count of one" text_is "Frank's only line: the count leaves no text block at all."
key Space
wait_until "end of Conference 1" screen_has "Last message in conference"
wait_until "list after Conference 1" in_list
wait_until "Conference 1 marked all read" entry_is 5 " 1  ■Conference 1  (0/3) "
echo "ok messages past their block counts"

# Conference 2 (highlighted next): the last line without its end byte.
key Enter
wait_until "Conference 2, message 1" showing 1 2 BOB
wait_until "the last line without its end byte" text_is "Bob's first line." "Bob's last line has no end byte."
key Space
wait_until "Conference 2, message 2" showing 2 2 ERIN
wait_until "text of message 5" text_is "Erin writes to John in conference 2."
key Escape
wait_until "list after Conference 2" in_list
wait_until "Conference 2 marked visited" entry_is 6 " 2  ∙Conference 2  (1/2) "
end_program
echo "ok last line without its end byte"

# The program added its bookmark and nothing else: the board's members keep
# their names, methods, dates and bytes, and no built index went in.
members "$qwk/TEST.QWK" >"$work/members.after"
grep -v ' TW\.BMK$' "$work/members.after" | cmp -s - "$work/members.before" ||
  fail "the original members changed: $(diff "$work/members.before" "$work/members.after")"
[ "$(grep -c ' TW\.BMK$' "$work/members.after")" = 1 ] || fail "no TW.BMK in the packet"
for f in "$work"/original/*; do
  name=${f##*/}
  unzip -p "$qwk/TEST.QWK" "$name" | cmp -s - "$f" || fail "member $name differs"
done
echo "ok packet holds its members and TW.BMK"

# A new start resumes at Conference 2's second message with the markers kept;
# leaving it moves on to the conference control.dat never named.
start
key Home
key Enter
wait_until "resumed at Conference 2, message 2" showing 2 2 ERIN
row_has 4 "Conf. # : 2 - Conference 2" || fail "resumed in another conference"
wait_until "text after resuming" text_is "Erin writes to John in conference 2."
key Escape
wait_until "list after resuming" in_list
wait_until "Conference 1 marker after reopening" entry_is 5 " 1  ■Conference 1  (0/3) "
wait_until "Conference 2 marker after reopening" entry_is 6 " 2  ∙Conference 2  (1/2) "
key Enter
wait_until "Conference 7" showing 1 1 DAVE
row_has 4 "Conf. # : 7 - Conference 7" || fail "conference name of message 4"
wait_until "text of the unlisted conference" text_is "Dave writes where control.dat names no conference."
key Escape
wait_until "list after Conference 7" in_list
end_program
[ "$(unzip -Z1 "$qwk/TEST.QWK" | grep -cx "TW.BMK")" = 1 ] || fail "TW.BMK stored twice"
echo "ok resumed from the bookmark"
