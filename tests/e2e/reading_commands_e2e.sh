#!/usr/bin/env bash
# The real tarnwick's reader commands in a terminal (tmux): Locate with "?"
# and case folding in the header and the text, the search text kept, cleared
# with Alt-C and offered again in the next conference, nothing found keeping
# the position; Goto with values out of range and in range; the command
# menu's first-letter search and a command run from it; Save twice to one
# file, byte for byte; an attached file declined, extracted into the reply
# directory, and an existing copy kept when the overwrite is declined. Exits
# 77 when tmux is missing.
# Usage: reading_commands_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: reading_commands_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: reading_commands_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=rc
socket_name=reading-commands
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk
rep=$c/rep
home=$work/home

mkdir -p "$home" "$qwk" "$rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$home/tarnwick.cfg"
"$qwkbuild" "$(dirname "$0")/packets/reading_commands.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env TERM=$term LANG=C.UTF-8 TARNWICK='$home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"
wait_until "packet list" row_has 25 "Tarnwick v1.0"
type_text() { tm send-keys -t "$session" -l "$1"; }
# The text of the command menu's item drawn in the bar colours: its cells
# differ from the menu frame's on the same row.
menu_bar_item() {
  local LC_ALL=C.UTF-8 r text
  for r in $(seq 7 21); do
    if [ "$(cell_colours "$r" 62)" != "$(cell_colours "$r" 60)" ]; then
      text=$(row "$r")
      printf '%s\n' "${text:61:13}"
    fi
  done
}
menu_bar_on() { [ "$(menu_bar_item)" = "$1" ]; }

key Home
key Enter
wait_until "conference list" in_list
key Enter
wait_until "General 1" showing 1 6 SYSOP

# Locate: a lower-case word found in mixed case in the text.
locate_window() { row_has 13 "Search for:"; }
key l
wait_until "Locate window" locate_window
row_has 11 "[ Alt-C to clear ■ Alt-R to restore field ]" || fail "Locate window title"
type_text "needle"
key Enter
wait_until "needle found in the text of 6" showing 6 6 "BOB JONES"
row_has 6 "NeEdLe" || fail "text of message 6"

# "?" stands for one character and the letters fold: JOHN, then JOAN; the
# search never looks at the message on screen.
key Home
wait_until "back at 1" showing 1 6 SYSOP
key l
wait_until "Locate window again" locate_window
row_has 13 "needle" || fail "the last search text is not offered again"
key M-c
wait_until "Alt-C clears the field" eval '! row_has 13 "needle"'
type_text "jo?n smith"
key Enter
wait_until "JOHN SMITH found" showing 3 6 "JOHN SMITH"
key l
wait_until "Locate window for JOAN" locate_window
row_has 13 "jo?n smith" || fail "search text for the second search"
key Enter
wait_until "JOAN SMITH found" showing 5 6 "JOAN SMITH"
key l
wait_until "Locate window for nothing" locate_window
key Enter
wait_until "window closed after nothing was found" eval '! locate_window'
# Nothing after 5: the position stays, so "+" leads to 6.
key +
wait_until "next after a failed search" showing 6 6 "BOB JONES"
echo "ok Locate"

# Goto: 7 and 0 are ignored (the next "-" counts from where the reader was),
# 2 and 4 are taken.
goto() {
  key g
  wait_until "Goto window" row_has 13 "Goto message number (1 - 6) :"
  type_text "$1"
  key Enter
}
goto 7
key -
wait_until "Goto 7 ignored" showing 5 6 "JOAN SMITH"
goto 0
key -
wait_until "Goto 0 ignored" showing 4 6 "BOB JONES"
goto 2
wait_until "Goto 2" showing 2 6 "BOB JONES"
row_has 3 "Second" || fail "subject after Goto 2"
goto 4
wait_until "Goto 4" showing 4 6 "BOB JONES"
row_has 3 "Fourth" || fail "subject after Goto 4"
echo "ok Goto"

# The command menu: "s" three times walks Save, sTeal tagline, shell; a
# letter no item starts with changes nothing; Esc puts the page back.
key F1
wait_until "command menu" row_has 7 "Reply (edit)"
menu_bar_on "Reply (edit) " || fail "the bar does not start on item 1: '$(menu_bar_item)'"
key s
wait_until "first s: Save" menu_bar_on "Save         "
key s
wait_until "second s: sTeal tagline" menu_bar_on "sTeal tagline"
key s
wait_until "third s: shell" menu_bar_on "shell        "
# "x" starts no item; the next "s" then runs from shell past the end and
# wraps to Save (from anywhere else it would land elsewhere).
key x
key s
wait_until "x then s: Save again" menu_bar_on "Save         "
key Escape
wait_until "menu closed" screen_lacks "sTeal tagline"
showing 4 6 "BOB JONES" || fail "Esc in the menu changed the message"
# A command run from the menu: "g" finds Goto, Enter runs it.
key F1
wait_until "command menu again" row_has 7 "Reply (edit)"
key g
wait_until "g: Goto" menu_bar_on "Goto         "
key Enter
wait_until "Goto from the menu" row_has 13 "Goto message number (1 - 6) :"
type_text 5
key Enter
wait_until "Goto 5 from the menu" showing 5 6 "JOAN SMITH"
key -
wait_until "back to 4" showing 4 6 "BOB JONES"
echo "ok command menu"

# Save twice into the default file: the header block and the text, twice.
save_file() { find "$home" -maxdepth 1 -iname tarnwick.sav | head -1; }
saved_notice() { screen_has "Message Saved"; }
key s
wait_until "Save window" row_has 13 "Filename :"
row_has 13 "tarnwick.sav" || fail "the default save name is not offered"
key Enter
wait_until "first save" saved_notice
wait_until "notice gone" eval '! saved_notice'
[ -n "$(save_file)" ] || fail "no tarnwick.sav in the home directory"
# The header block: labels at columns 2 and 42, values at 12 and 53.
block_line() { printf ' %-9s %-25s     %-10s %s\r\n' "$@"; }
{
  printf '%s\r\n' "$(printf '=%.0s' $(seq 77))"
  printf ' BBS Name: Tarnwick Test Board\r\n'
  # The number field is 7 wide; the position starts at column 67.
  block_line "To      :" ALL "Msg. #   :" "$(printf '%-14s' 44) 4 of 6 "
  block_line "From    :" "BOB JONES" "Refer to :" 2
  block_line "Subject :" Fourth "Date     :" "01-14-24  (23:59)"
  printf '%-41s%s\r\n' " Conf. # : 1 - General" "Status   : Public not Received "
  printf '%s\r\n' "$(printf -- '-%.0s' $(seq 77))"
  printf 'Nothing to find here.\r\n'
  printf 'Caf\x82 au lait, \xabbien s\x96r\xbb.\r\n'
  printf '\r\n'
  printf '  Indented line after an empty one.\r\n'
  printf '\r\n'
} >"$work/once.txt"
cmp -s "$work/once.txt" "$(save_file)" ||
  fail "first save differs (offset, expected, got in octal): $(cmp -l "$work/once.txt" "$(save_file)" 2>&1 | head -5)"
key s
wait_until "Save window again" row_has 13 "Filename :"
key Enter
wait_until "append question" row_has 14 "Append or Overwrite  (A/o) ?"
key a
wait_until "second save" saved_notice
wait_until "second notice gone" eval '! saved_notice'
cat "$work/once.txt" "$work/once.txt" >"$work/twice.txt"
cmp -s "$work/twice.txt" "$(save_file)" ||
  fail "appended save differs (offset, expected, got in octal): $(cmp -l "$work/twice.txt" "$(save_file)" 2>&1 | head -5)"
showing 4 6 "BOB JONES" || fail "Save changed the message"
echo "ok Save twice"

# The attached file: Enter on the preset N copies nothing; showing the
# message again asks again, and Y copies it into the reply directory; with
# the copy there, N at the overwrite question keeps it.
extracted() { find "$rep" -maxdepth 1 -iname report.txt | head -1; }
question() { screen_has "File report.txt is attached to this message, extract?"; }
key Escape
wait_until "list after General" in_list
key Enter
wait_until "Files 1" showing 1 2 CAROL
wait_until "attachment question" question
key Enter
wait_until "question answered N" eval '! question'
[ -z "$(extracted)" ] || fail "N extracted the file"
key +
wait_until "Files 2" showing 2 2 CAROL
question && fail "asked about a message without an attached file"
key -
wait_until "Files 1 again" showing 1 2 CAROL
wait_until "attachment question again" question
key y
wait_until "question answered Y" eval '! question'
[ -n "$(extracted)" ] || fail "Y did not extract the file"
printf 'Report line 1\r\nReport line 2\r\n' | cmp -s - "$(extracted)" || fail "extracted file differs"
printf 'kept\r\n' >"$(extracted)"
key +
wait_until "Files 2 once more" showing 2 2 CAROL
key -
wait_until "attachment question a third time" question
key y
wait_until "overwrite question" screen_has "File exists, Overwrite ?"
key n
wait_until "overwrite answered N" eval '! screen_has "File exists, Overwrite ?"'
[ "$(cat "$(extracted)")" = $'kept\r' ] || fail "declined overwrite changed the file"
[ "$(find "$rep" -maxdepth 1 -type f | wc -l)" = 1 ] || fail "other files in the reply directory: $(ls "$rep")"
echo "ok attached file"

# The search text typed in General is offered again here; Esc leaves it.
# (On message 2: showing message 1 again would offer its file again.)
key +
wait_until "Files 2 for Locate" showing 2 2 CAROL
key l
wait_until "Locate window in Files" locate_window
row_has 13 "jo?n smith" || fail "the search text did not follow into the next conference"
key Escape
wait_until "Locate window closed in Files" eval '! locate_window'
showing 2 2 CAROL || fail "Esc in Locate moved the reader"
echo "ok search text kept across conferences"

key Escape
wait_until "list after Files" in_list
key Escape
wait_until "packet list after leaving the packet" in_packet_list
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"
echo "PASS"
