#!/usr/bin/env bash
# The real tarnwick in a terminal of 132 x 50 (tmux): the packet list and the
# conference list of a 400-conference packet use the extra rows and columns,
# a 100-line message shows 43 text rows and pages by them, a 120-character
# line stays whole on one row, and resizing the terminal to 80 x 25 and back
# while reading redraws the message on the page it was at. Exits 77 when
# tmux is missing.
# Usage: whole_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: whole_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: whole_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=wt
socket_name=whole-terminal
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

long="This line is one hundred and twenty characters long: at 132 columns it stays on one row, at 80 it wraps on to two."
long+=$(printf '%*s' $((120 - ${#long})) '' | tr ' ' '.')
[ ${#long} -eq 120 ] || fail "the long line has ${#long} characters"

{
  printf 'bbs-id TESTBBS\nconference 1 Reading\n'
  for n in $(seq 2 400); do printf 'conference %d Area %d\n' "$n" "$n"; done
  printf 'message\n  conference 1\n  subject Hundred lines\n  text\n'
  for n in $(seq 1 100); do printf 'Line %d\n' "$n"; done
  printf '.\nend\n'
  printf 'message\n  conference 1\n  subject Wide line\n  text\n%s\nAfter it.\n.\nend\n' "$long"
} >"$work/qwk.desc"
fresh_home 'MESSAGESORT=NUMBER'

# Started in a terminal of 132 x 50: the status line is row 50.
tm kill-session -t "$session" >/dev/null 2>&1
tm -f /dev/null new-session -d -s "$session" -x 132 -y 50 \
  "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"
wait_until "packet list on row 50" row_has 50 "Tarnwick v1.0"
row_has 45 "Alt D - Delete Packet" || fail "the help box is not at the bottom: '$(row 45)'"
echo "ok packet list at 132 x 50"

key Enter
wait_until "conference list" row_has 50 "Packet: TEST.QWK"
# 44 rows of entries in 5 columns: entry 220 is in view, 221 is not; at
# 80 x 25 the list showed 57.
screen_has "Area 220" || fail "entry 220 is not shown"
screen_lacks "Area 221" || fail "more entries than fit are shown"
echo "ok conference list shows 220 entries"

key Enter
wait_until "the message" row_has 3 "Hundred lines"
row_is 6 " Line 1" || fail "row 6 is '$(row 6)'"
row_is 48 " Line 43" || fail "row 48 is '$(row 48)'"
row_has 49 "[More]" || fail "no [More] on row 49: '$(row 49)'"
row_has 5 "[Line 1/100 43%]" || fail "line label: '$(row 5)'"
[ "$(row 1 | cut -c127-132)" = "[R][>]" ] || fail "mouse labels: '$(row 1)'"
row 50 | grep -qE '[0-9]{2}:[0-9]{2}:[0-9]{2} [ap]m$' || fail "no clock at the end of row 50: '$(row 50)'"
echo "ok 43 text rows"

key Space
wait_until "second page" row_has 5 "[Line 43/"
row_is 6 " Line 43" || fail "row 6 after paging is '$(row 6)'"
row_is 48 " Line 85" || fail "row 48 after paging is '$(row 48)'"
echo "ok paging by 42 rows"

tm resize-window -t "$session" -x 80 -y 25
wait_until "redrawn at 80 x 25" row_has 5 "[Line 43/100 60%]"
row_is 6 " Line 43" || fail "row 6 at 80 x 25 is '$(row 6)'"
row_is 23 " Line 60" || fail "row 23 at 80 x 25 is '$(row 23)'"
row_has 24 "[More]" || fail "no [More] on row 24: '$(row 24)'"
row_has 25 "TESTBBS" || fail "status line at 80 x 25: '$(row 25)'"
[ "$(row 1 | cut -c75-80)" = "[R][>]" ] || fail "mouse labels at 80 x 25: '$(row 1)'"
echo "ok resized to 80 x 25 on the same page"

tm resize-window -t "$session" -x 132 -y 50
wait_until "redrawn at 132 x 50" row_has 5 "[Line 43/100 85%]"
row_is 48 " Line 85" || fail "row 48 back at 132 x 50 is '$(row 48)'"
row_has 50 "TESTBBS" || fail "status line back at 132 x 50: '$(row 50)'"
screen_has " 1 of 2 " || fail "the position was lost"
echo "ok back at 132 x 50 on the same page"

key +
wait_until "the wide line's message" row_has 3 "Wide line"
row_is 6 " $long" || fail "the 120-character line is not on one row: '$(row 6)'"
row_is 7 " After it." || fail "row 7 is '$(row 7)'"
tm resize-window -t "$session" -x 80 -y 25
wait_until "wrapped at 80 x 25" row_is 8 " After it."
echo "ok a 120-character line: one row at 132, two at 80"

key c
wait_until "back in the conference list" row_has 25 "Packet: TEST.QWK"
key Escape
wait_until "packet list again" in_packet_list
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
echo "ok whole terminal"
