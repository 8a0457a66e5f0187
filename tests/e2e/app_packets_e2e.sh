#!/usr/bin/env bash
# The real tarnwick's packet list in a terminal (tmux), each run on its own
# home and drive C:: date and name order of three packets, rename with the
# next number taken, delete, and packet names with shell metacharacters and
# long names. Exits 77 when tmux is missing.
# Usage: app_packets_e2e.sh path/to/tarnwick
set -u

program=${1:?usage: app_packets_e2e.sh path/to/tarnwick}
session=app
socket_name=app-packets
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$work/c/qwk

fresh() {
  rm -rf "$work/home" "$work/c"
  mkdir -p "$work/home" "$qwk" "$work/c/rep"
  printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' "$@" >"$work/home/tarnwick.cfg"
}
start() {
  tm kill-session -t "$session" >/dev/null 2>&1
  tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$work/c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
    fail "cannot start tmux"
  wait_until "packet list" row_has 25 "Tarnwick v1.0"
}
finish() {
  tm send-keys -t "$session" Escape
  wait_until "Esc did not end the program" screen_has "ENDED 0"
}
# The screen row on which a text first appears (0 when it does not).
row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1; }
in_order() {  # texts expected from top to bottom
  local last=0 r
  for text in "$@"; do
    r=$(row_of "$text")
    [ -n "$r" ] && [ "$r" -gt "$last" ] || return 1
    last=$r
  done
}

# Date order compares 12-hour times as minutes: 05-31 11:59p, 06-01 09:00a,
# 06-01 10:00p.
fresh
touch -d "1993-06-01 22:00" "$qwk/NAME1.QWK"
touch -d "1993-06-01 09:00" "$qwk/NAME2.QWK"
touch -d "1993-05-31 23:59" "$qwk/NAME3.QWK"
start
in_order "NAME3.QWK" "NAME2.QWK" "NAME1.QWK" || fail "date order"
screen_has "05-31-93 11:59p" || fail "listing line"
screen_has "Alt S - Sort (date)" || fail "sort label"
tm send-keys -t "$session" M-s
wait_until "sort question" screen_has "Sort by Date or Name (D/N) ?"
tm send-keys -t "$session" n
wait_until "name order label" screen_has "Alt S - Sort (name)"
in_order "NAME1.QWK" "NAME2.QWK" "NAME3.QWK" || fail "name order"
finish
echo "ok date and name order"

# A packet that arrives while the list is up is listed after F5.
fresh
touch -d "1993-06-01 22:00" "$qwk/FIRST.QWK"
start
screen_has "F5 - Read again" || fail "F5 on the help box"
screen_has "LATER.QWK" && fail "LATER.QWK before it was there"
touch -d "1993-06-02 22:00" "$qwk/LATER.QWK"
sleep 0.3
screen_has "LATER.QWK" && fail "LATER.QWK listed without F5"
tm send-keys -t "$session" F5
wait_until "F5 did not read the directory again" screen_has "LATER.QWK"
finish
echo "ok F5 reads the directories again"

# Rename NAME.QWK while NAME.QW1 exists: NAME.QW2 is offered.
fresh QWKSORT=NAME
echo packet >"$qwk/NAME.QWK"
echo older >"$qwk/NAME.QW1"
start
tm send-keys -t "$session" Down
tm send-keys -t "$session" M-r
wait_until "rename offer" screen_has "Rename this packet to : NAME.QW2"
tm send-keys -t "$session" Enter
wait_until "renamed packet listed" screen_has "NAME.QW2"
[ "$(cat "$qwk/NAME.QW2" 2>/dev/null)" = packet ] || fail "NAME.QW2 is not the packet"
[ "$(cat "$qwk/NAME.QW1")" = older ] || fail "NAME.QW1 changed"
[ -e "$qwk/NAME.QWK" ] && fail "NAME.QWK still there"
finish
echo "ok rename"

# Delete: N keeps the packet, Y removes it.
fresh
: >"$qwk/GONE.QWK"
start
tm send-keys -t "$session" M-d
wait_until "delete question" screen_has "Delete this Packet?"
tm send-keys -t "$session" n
wait_until "question gone" screen_lacks "Delete this Packet?"
[ -e "$qwk/GONE.QWK" ] || fail "N deleted the packet"
tm send-keys -t "$session" M-d
wait_until "delete question" screen_has "Delete this Packet?"
tm send-keys -t "$session" y
wait_until "deleted packet still listed" screen_lacks "GONE.QWK"
[ -e "$qwk/GONE.QWK" ] && fail "Y did not delete the packet"
finish
echo "ok delete"

# Names from outside: listed under the host's names (a long one cut with
# "..."), deleted and renamed as the files they stand for (a long one under
# its own name), nothing run.
fresh QWKSORT=NAME
for name in 'a;touch pwned.qwk' '$(touch pwned).qwk' 'b`touch pwned`.qwk' \
            'a-very-long-packet-name-from-some-board.qwk'; do
  printf '%s' "$name" >"$qwk/$name"
done
start
for shown in 'a;touch pwned.qwk' '$(touch pwned).qwk' 'b`touch pwned`.qwk' 'a-very-long-pac...'; do
  screen_has "$shown" || fail "host name $shown not listed"
done
screen_has '~1.' && fail "a short alias listed"
tm send-keys -t "$session" M-d
wait_until "delete question" screen_has "Delete this Packet?"
tm send-keys -t "$session" y
files_are() { [ "$(ls "$qwk" | wc -l)" -eq "$1" ]; }
wait_until "one name deleted" files_are 3
tm send-keys -t "$session" M-r
wait_until "rename offer" screen_has "Rename this packet to : "
tm send-keys -t "$session" Enter
# The long name is offered as the host has it, not as its alias.
renamed() { [ -e "$qwk/a-very-long-packet-name-from-some-board.qw1" ]; }
wait_until "renamed to its host name with .qw1" renamed
[ "$(ls "$qwk" | wc -l)" -eq 3 ] || fail "files lost or added"
[ -z "$(find "$work" -name 'pwned*' -print)" ] || fail "a name was run as a command"
finish
echo "ok names from outside"
echo "PASS"
