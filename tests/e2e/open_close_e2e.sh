#!/usr/bin/env bash
# The real tarnwick opening and closing packets in a terminal (tmux), each
# run on its own home and drive C:: open a packet with a newer REP packet
# waiting, leave the conference list, and check that the packet holds TW.BMK,
# the REP packet holds TESTBBS.MSG byte for byte with its old date, and the
# work directory is gone; reopen; an older REP packet answered N and Y; a file
# that is not an archive; an unmapped work drive. Exits 77 when tmux or unzip
# is missing.
# Usage: open_close_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: open_close_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: open_close_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=oc
socket_name=open-close
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

qwk=$c/qwk
rep=$c/rep

cat >"$work/qwk.desc" <<'EOF'
bbs-id TESTBBS
conference 0 Main
conference 3 Coding
conference 5 Trades
message
  conference 0
  subject First
  text
Hello.
.
end
message
  conference 3
  subject Second
  text
Hello again.
.
end
EOF
cat >"$work/rep.desc" <<'EOF'
kind rep
bbs-id TESTBBS
message
  conference 3
  to SYSOP
  subject Waiting reply
  text
A reply that waited in the REP packet.
.
end
EOF
"$qwkbuild" --dir "$work/rep.desc" "$work/loose" >/dev/null || fail "qwkbuild --dir"

make_rep() {  # date of the REP packet
  "$qwkbuild" "$work/rep.desc" "$rep/TESTBBS.REP" >/dev/null || fail "qwkbuild REP"
  touch -d "$1" "$rep/TESTBBS.REP"
}
open_first() {  # the packet list shows the packet on its first row
  key Home
  key Enter
}
in_conference_list() { row_has 25 "Packet: TEST.QWK"; }
# Whether the running program has mapped a library (the pane's shell runs it
# as its child).
program_maps() {
  local shell child
  shell=$(tm display-message -p -t "$session" '#{pane_pid}')
  child=$(cat "/proc/$shell/task/$shell/children" 2>/dev/null)
  [ -n "$child" ] && grep -q "$1" "/proc/${child%% *}/maps"
}
stamp() { date -r "$1" "+%Y-%m-%d %H:%M"; }

# A newer REP packet is unpacked without a question; leaving the conference
# list stores the bookmark and leaves the REP packet, whose replies did not
# change, as it was, date and all.
fresh_home
touch -d "2024-05-02 10:00" "$qwk/TEST.QWK"
make_rep "2024-05-03 09:05"
start
# The archive library is loaded by the first opening, not at start-up.
! program_maps libarchive || fail "libarchive is loaded before a packet is opened"
open_first
wait_until "conference list" in_conference_list
program_maps libarchive || fail "libarchive is not loaded after opening a packet"
screen_lacks "older than the .QWK packet" || fail "no question for a newer REP packet"
[ -d "$c/tw\$\$work" ] || fail "no work directory while the packet is open"
key Escape
wait_until "back in the packet list" back_in_packet_list
[ ! -e "$c/tw\$\$work" ] || fail "the work directory is still there"
unzip -Z1 "$qwk/TEST.QWK" | grep -qx "TW.BMK" || fail "no TW.BMK in the packet"
unzip -p "$qwk/TEST.QWK" TW.BMK | tail -c 17 | od -c | grep -q '\*' || fail "no bookmark record"
rep_file=$(ls "$rep" | grep -i '^testbbs\.rep$')
[ -n "$rep_file" ] || fail "the REP packet is gone"
unzip -Z1 "$rep/$rep_file" | grep -qx "TESTBBS.MSG" || fail "REP packet lacks TESTBBS.MSG"
unzip -p "$rep/$rep_file" TESTBBS.MSG | cmp -s - "$work/loose/TESTBBS.msg" || fail "REP message file differs"
[ "$(stamp "$rep/$rep_file")" = "2024-05-03 09:05" ] || fail "REP date changed: $(stamp "$rep/$rep_file")"
ls "$rep" | grep -q '\$\$\$' && fail "a temporary REP packet was left"

# Reopen: the same packet opens again and leaves again.
open_first
wait_until "conference list again" in_conference_list
key Escape
wait_until "back in the packet list again" back_in_packet_list
[ "$(unzip -Z1 "$qwk/TEST.QWK" | grep -cx "TW.BMK")" = 1 ] || fail "TW.BMK stored twice"
key Escape
wait_until "Esc did not end the program" screen_has "ENDED 0"

# An older REP packet: N keeps it (and unpacks it), Y deletes it.
for answer in n y; do
  fresh_home
  touch -d "2024-05-02 00:15" "$qwk/TEST.QWK"
  make_rep "2024-05-01 23:50"
  start
  open_first
  wait_until "REP question ($answer)" screen_has "older than the .QWK packet"
  key "$answer"
  wait_until "conference list after $answer" in_conference_list
  key Escape
  wait_until "packet list after $answer" back_in_packet_list
  if [ "$answer" = n ]; then
    [ -e "$rep/TESTBBS.REP" ] || fail "N deleted the REP packet"
  else
    [ ! -e "$rep/TESTBBS.REP" ] || fail "Y kept the REP packet"
  fi
  key Escape
  wait_until "end after $answer" screen_has "ENDED 0"
done

# A file that is not an archive: the damaged-packet message, then the list.
fresh_home
printf 'This is not an archive.\r\n' >"$qwk/TEST.QWK"
start
open_first
wait_until "error 53" screen_has "Oh no, looks like an error: 53 File not found"
wait_until "damaged-packet message" screen_has "There was a problem with this packet."
key Space
wait_until "packet list after the damaged packet" back_in_packet_list
key Escape
wait_until "end after the damaged packet" screen_has "ENDED 0"

# An unmapped work drive: error 76, the work-drive message, then the list.
fresh_home 'WORKDRIVE=q:'
start
open_first
wait_until "error 76" screen_has "Oh no, looks like an error: 76 Path not found"
wait_until "work-drive message" screen_has "Your work drive doesn't exist!"
key Space
wait_until "packet list after the work drive" back_in_packet_list
unzip -Z1 "$qwk/TEST.QWK" | grep -q "TW.BMK" && fail "a bookmark went into the packet"
key Escape
wait_until "end after the work drive" screen_has "ENDED 0"

echo "PASS"
