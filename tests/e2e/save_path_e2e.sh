#!/usr/bin/env bash
# The real tarnwick in a terminal (tmux): the packet list shows a 2026
# packet's date with its year digits; Save takes Unix paths longer than its
# field, "~/..." in HOME and an absolute host path, scrolls the name inside
# the field and writes the files. Exits 77 when tmux is missing.
# Usage: save_path_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: save_path_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: save_path_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=save
socket_name=save-path
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk
home=$work/home
user=$work/user
mkdir -p "$home" "$qwk" "$c/rep" "$user/saved/notes-from-the-board" "$work/abs/kept-messages"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' >"$home/tarnwick.cfg"
"$qwkbuild" "$(dirname "$0")/packets/save_path.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"
touch -d '2026-12-13 22:05' "$qwk/TEST.QWK" || fail "cannot date the packet"

tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "env TERM=$term LANG=C.UTF-8 HOME='$user' TARNWICK='$home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"
wait_until "packet list" row_has 25 "Tarnwick v1.0"
screen_has "12-13-26 10:05p" || fail "the packet's date is not shown with its year digits"
echo "ok packet date"

type_text() { tm send-keys -t "$session" -l "$1"; }
key Enter
wait_until "conference list" in_list
key Enter
wait_until "the message" showing 1 1 "ANN SMITH"

saved_notice() { screen_has "Message Saved"; }
# Clears the Save field, types the name and checks the field's 24 cells
# (columns 34-57 of row 13) show the name's last 23 characters and the cursor's blank.
save_as() {
  key s
  wait_until "Save window" row_has 13 "Filename :"
  key M-c
  wait_until "Alt-C clears the field" eval '! row_has 13 "tarnwick.sav"'
  type_text "$1"
  local LC_ALL=C.UTF-8 shown
  wait_until "the end of the name in the field" row_has 13 "${1: -23}"
  shown=$(screen | sed -n 13p)
  [ "${shown:33:24}" = "${1: -23} " ] || fail "field shows '${shown:33:24}' for '$1'"
  key Enter
  wait_until "saved to $1" saved_notice
  wait_until "notice gone" eval '! saved_notice'
}
check_saved() {
  [ -f "$1" ] || fail "nothing written at $1"
  grep -q "BBS Name:" "$1" || fail "no header block in $1"
  grep -q "A message worth keeping in a file." "$1" || fail "no message text in $1"
}

typed='~/saved/notes-from-the-board/first.txt'
save_as "$typed"
check_saved "$user/saved/notes-from-the-board/first.txt"
echo "ok Save to ~/..."

absolute=$work/abs/kept-messages/from-ann.2026.txt
save_as "$absolute"
check_saved "$absolute"
[ "${#absolute}" -gt 24 ] || fail "the absolute path fits the field"
echo "ok Save to an absolute path"

# The field offers the name last typed, from its beginning.
key s
wait_until "Save window once more" row_has 13 "Filename :"
shown=$(screen | sed -n 13p)
[ "${shown:33:24}" = "${absolute:0:24}" ] || fail "the last name is not offered from its start: '${shown:33:24}'"
key Escape
wait_until "Save window closed" eval '! row_has 13 "Filename :"'
showing 1 1 "ANN SMITH" || fail "Save changed the message"
echo "PASS"
