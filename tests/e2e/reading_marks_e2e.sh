#!/usr/bin/env bash
# The real tarnwick's read marks in a terminal (tmux): a conference read to
# its end gets the all-read marker, one left early the visited marker; twit
# messages (by author and by a word of the subject) are passed over forward,
# backward and from End; leaving the packet stores TW.BMK in the QWK archive
# byte for byte, and a new start resumes at the same conference and message
# with the markers kept. Exits 77 when tmux or unzip is missing.
# Usage: reading_marks_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: reading_marks_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: reading_marks_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=rm
socket_name=reading-marks
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

qwk=$c/qwk

mkdir -p "$work/home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$work/home/tarnwick.cfg"
# Blanks around a name and a different case still hide its author; a word
# of a subject hides the message by its subject.
printf '%s\r\n' '  annoying person  ' 'cheap watch' >"$work/home/tarnwick.twt"
"$qwkbuild" "$(dirname "$0")/packets/reading_marks.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

# The entries start at row 4; character 5 of an entry (column 7) is its
# read marker.
marker_is() {
  local LC_ALL=C.UTF-8 text
  text=$(row "$1")
  [[ $text == *"$2"* ]] && [ "${text:6:1}" = "$3" ]
}
end_program() {
  key Escape
  wait_until "packet list after leaving the packet" in_packet_list
  key Escape
  wait_until "Esc did not end the program" screen_has "ENDED 0"
}

start
key Home
key Enter
wait_until "conference list" in_list
for r in 4 5 6; do marker_is $r "" " " || fail "a marker before anything was read (row $r)"; done

# Conference 1 read to its end: the all-read marker.
key Enter
wait_until "General 1" showing 1 2 ALICE
key Space
wait_until "General 2" showing 2 2 ALICE
key Space
wait_until "end-of-conference notice" screen_has "Last message in conference"
wait_until "list after General" in_list
marker_is 4 "General" "■" || fail "General is not marked all read"

# Conference 2: the twit messages 2 (author) and 4 (subject) never show.
key Enter
wait_until "Twits 1" showing 1 4 ALICE
key +
wait_until "forward past the twit author" showing 3 4 BOB
key -
wait_until "backward past the twit author" showing 1 4 ALICE
key End
wait_until "End passes the twit subject backward" showing 3 4 BOB
key +
wait_until "a twit at the end runs out of the conference" screen_has "Last message in conference"
wait_until "list after Twits" in_list
marker_is 5 "Twits" "∙" || fail "Twits (two messages unread) is not marked visited"
marker_is 4 "General" "■" || fail "General lost its marker"

# Conference 3 left after its first message: visited.
key Enter
wait_until "Coding 1" showing 1 3 DAVE
key Space
wait_until "Coding 2" showing 2 3 DAVE
row_has 6 "Dave goes on." || fail "text of Coding 2"
key Escape
wait_until "list after Coding" in_list
marker_is 6 "Coding" "∙" || fail "Coding is not marked visited"
end_program
echo "ok markers and twits"

# The bookmark in the packet: read flags of the five slots (Replies,
# Personal, then conferences 1 to 3), then list position 3 and message 2.
unzip -Z1 "$qwk/TEST.QWK" | grep -qx "TW.BMK" || fail "no TW.BMK in the packet"
zeros() { head -c "$1" /dev/zero; }
{
  printf '\r\n'
  zeros 125; printf '\r\n'
  zeros 125; printf '\r\n'
  # Bits 1 and 2 read, bit 998 visited, bit 999 all read.
  printf '\x60'; zeros 123; printf '\x03\r\n'
  # Bits 1 and 3 read, visited.
  printf '\x50'; zeros 123; printf '\x02\r\n'
  # Bit 1 read, visited.
  printf '\x40'; zeros 123; printf '\x02\r\n'
  printf '*\r\n 3   \r\n 2   \r\n'
} >"$work/expected.bmk"
unzip -p "$qwk/TEST.QWK" TW.BMK >"$work/got.bmk"
cmp -s "$work/expected.bmk" "$work/got.bmk" ||
  fail "TW.BMK differs (offset, expected, got in octal): $(cmp -l "$work/expected.bmk" "$work/got.bmk" 2>&1 | head -5)"
echo "ok TW.BMK"

# A new start: the packet opens at Coding, message 2, and the list keeps
# every marker.
start
key Home
key Enter
wait_until "resumed at Coding 2" showing 2 3 DAVE
row_has 4 "Conf. # : 3 - Coding" || fail "resumed in another conference"
key Escape
wait_until "list after resuming" in_list
marker_is 4 "General" "■" || fail "General's marker after reopening"
marker_is 5 "Twits" "∙" || fail "Twits' marker after reopening"
marker_is 6 "Coding" "∙" || fail "Coding's marker after reopening"
end_program
echo "ok resumed from the bookmark"
