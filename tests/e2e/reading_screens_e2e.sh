#!/usr/bin/env bash
# The real tarnwick's bulletins and side screens in a terminal (tmux), their
# colours read back cell by cell from `capture-pane -e`: the bulletin picker
# from the conference list, an ANSI bulletin rendered, a bulletin in "@X"
# colour codes, and from the reader a welcome screen and the notice for a
# missing news screen, each time with the screen put back. Exits 77 when
# tmux is missing.
# Usage: reading_screens_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: reading_screens_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: reading_screens_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=rs
socket_name=reading-screens
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk

mkdir -p "$work/home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' >"$work/home/tarnwick.cfg"
"$qwkbuild" "$(dirname "$0")/packets/reading_screens.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"
wait_until "packet list" row_has 25 "Tarnwick v1.0"
in_list() { row_has 25 "Packet: TEST.QWK" && row_has 4 "General"; }
end_prompt() { row_is 25 "                         Press any key to continue..."; }
# Colours below are terminal colour numbers: the PC's blue (1) is the
# terminal's 4, red (4) is 1, yellow (14) is 11, bright red (12) is 9.
colours() {  # row col len "FG BG" what
  cells_coloured "$1" "$2" "$3" "$4" ||
    fail "$5: cells $1,$2-$(($2 + $3 - 1)) are not '$4': $(row_cells "$1" | sed -n "$2,$(($2 + $3 - 1))p" | tr '\n' '|')"
}

key Home
key Enter
wait_until "conference list" in_list

# The picker lists both bulletins and starts on the last one, the ANSI
# screen, which the program's renderer draws.
key b
wait_until "bulletin picker" screen_has "BLT-2"
screen_has "BLT-1" || fail "BLT-1 not in the picker"
key Enter
wait_until "ANSI bulletin" row_has 5 "Red and blue ground"
wait_until "end prompt after the ANSI bulletin" end_prompt
screen_has "[5;10H" && fail "escape sequences shown as text"
[ "$(row 5)" = "         Red and blue ground" ] || fail "ANSI bulletin starts elsewhere: '$(row 5)'"
colours 5 10 3 "9 0" "bright red"
colours 5 13 5 "7 0" "reset after red"
colours 5 18 11 "7 4" "blue background"
colours 25 26 28 "15 0" "end prompt"
key x
wait_until "picker after the ANSI bulletin" screen_has "BLT-1"
echo "ok ANSI bulletin"

# BLT-1 in "@X" codes: background digit first, then foreground; the colour
# carries over to the next line, and a code with digits that are not
# hexadecimal changes nothing but is not shown.
key Up
key Enter
wait_until "@X bulletin" row_is 1 "Hello World"
wait_until "end prompt after the @X bulletin" end_prompt
row_is 2 "Plain Yellow on red" || fail "second line: '$(row 2)'"
row_is 3 "Kept colours" || fail "third line: '$(row 3)'"
screen_has "@X" && fail "a colour code shown as text"
colours 1 1 6 "15 4" "Hello and its blank: white on blue"
colours 1 7 5 "11 0" "World: yellow on black"
colours 2 1 6 "11 0" "Plain: the colour of the line before"
colours 2 7 13 "11 1" "Yellow on red"
colours 3 1 12 "11 1" "Kept colours"
key x
wait_until "picker after the @X bulletin" screen_has "BLT-2"
key Escape
wait_until "picker closed after the bulletins" screen_lacks "BLT-1"
in_list || fail "not back in the conference list after the bulletins"
echo "ok @X bulletin"

# From the reader: the welcome screen, and the notice for the missing news;
# the page comes back after each.
page_back() { row_has 6 "A message to come back to." && row_has 1 " 1 of 1 "; }
key Enter
wait_until "message" page_back
key w
wait_until "welcome screen" row_is 1 "Welcome aboard"
colours 1 1 14 "15 4" "welcome screen colours"
wait_until "end prompt after the welcome screen" end_prompt
key x
wait_until "page after the welcome screen" page_back
key n
wait_until "missing news notice" screen_has "There is no News!"
# The notice drops keys typed during its tune; "j" means nothing to the
# reader once the notice is gone.
press_until "news notice closed" j screen_lacks "There is no News!"
wait_until "page after the news notice" page_back
echo "ok side screens from the reader"

key Escape
wait_until "list after the reader" row_has 25 "Packet: TEST.QWK"
key Escape
wait_until "packet list after leaving the packet" in_packet_list
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
echo "PASS"
