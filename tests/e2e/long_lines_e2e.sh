#!/usr/bin/env bash
# The real tarnwick's message text in a terminal (tmux): a 200-character line
# wrapped at word boundaries over three rows, a network control line not
# shown, a tab expanded, "Café" drawn in the text colours and a quoted line
# in the quote colours, and Space paging by the wrapped rows. Exits 77 when
# tmux is missing.
# Usage: long_lines_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: long_lines_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: long_lines_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=ll
socket_name=long-lines
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk
long="Packets from today's boards carry long lines: this one runs to two hundred characters, so the reader has to"
long+=" wrap it at a word boundary and page through the rows it makes, keeping all its words intact."
[ ${#long} -eq 200 ] || fail "the long line has ${#long} characters"

{
  printf 'bbs-id TESTBBS\nconference 3 Coding\n'
  printf 'message\n  conference 3\n  subject Long line\n  text\n'
  printf '%s\n' "$long" '\x01MSGID: 1:2/3 5e1f2a3b' 'Caf\x82 au lait' 'a\x09b' '> quoted'
  for n in $(seq 1 20); do printf 'Line %d\n' "$n"; done
  printf '.\nend\n'
} >"$work/qwk.desc"

mkdir -p "$work/home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$work/home/tarnwick.cfg"
"$qwkbuild" "$work/qwk.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"
start

key Home
key Enter
wait_until "conference list" in_list
key Enter
wait_until "the message" row_has 3 "Long line"
# 3 wrapped rows, "Café", the tab line, the quote and 20 lines: 26 rows.
expected=(
  " Packets from today's boards carry long lines: this one runs to two hundred"
  " characters, so the reader has to wrap it at a word boundary and page through"
  " the rows it makes, keeping all its words intact."
  " Café au lait"
  " a       b"
  " > quoted"
  " Line 1"
)
for k in "${!expected[@]}"; do
  row_is $((6 + k)) "${expected[k]}" || fail "row $((6 + k)) is '$(row $((6 + k)))', not '${expected[k]}'"
done
screen_lacks "MSGID" || fail "the control line is shown"
row_has 5 "[Line 1/" || fail "line number 1"
row_has 24 "[More]" || fail "no [More] on the first page"
text=$(cell_colours 6 2)
quote=$(cell_colours 11 2)
[ "$text" != "$quote" ] || fail "the quoted line is drawn like the text ($text)"
[ "$(cell_colours 9 2)" = "$text" ] || fail "Café is drawn in $(cell_colours 9 2), the text is $text"
[ "$(cell_colours 7 78)" = "$text" ] || fail "a wrapped row ends in other colours"
echo "ok a 200-character line wrapped on three rows"

# Row 18 is "Line 12"; the last of the 26 rows, "Line 20", is on row 14.
key Space
wait_until "page at row 18" row_has 5 "[Line 18/"
row_is 6 " Line 12" || fail "row 18 of the message is '$(row 6)'"
row_is 14 " Line 20" || fail "the last row is '$(row 14)'"
row_has 24 "[More]" && fail "[More] on the last page"
echo "ok paging counts the wrapped rows"

key c
wait_until "back in the conference list" in_list
key Escape
wait_until "packet list again" in_packet_list
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
