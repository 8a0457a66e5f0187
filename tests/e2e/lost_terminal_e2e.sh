#!/usr/bin/env bash
# The real tarnwick ending without its user: killed with SIGHUP or SIGTERM
# while a packet is open, it saves the read state into the packet and the
# replies into the REP packet, removes the work directory, gives the terminal
# back (normal screen, cursor shown) and exits with 128 + the signal; a
# terminal that goes away while SIGHUP is ignored ends it the same way with
# 1; with no terminal on its input it says so and exits 1; a second copy on the same
# home refuses to run while the first goes on and closes normally. Exits 77
# when tmux or unzip is missing.
# Usage: lost_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: lost_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: lost_terminal_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=lt
socket_name=lost-terminal
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

qwk=$c/qwk
rep=$c/rep
workdir="$c/tw\$\$work"

cp "$(dirname "$0")/packets/one_message.desc" "$work/qwk.desc"
cat >"$work/rep.desc" <<'DESC'
kind rep
bbs-id TESTBBS
message
  conference 0
  to SYSOP
  subject Waiting reply
  text
A reply that waited in the REP packet.
.
end
DESC

fresh() {
  fresh_home
  touch -d "2024-05-02 10:00" "$qwk/TEST.QWK"
  "$qwkbuild" "$work/rep.desc" "$rep/TESTBBS.REP" >/dev/null || fail "qwkbuild REP"
  touch -d "2024-05-03 09:05" "$rep/TESTBBS.REP"
}
# The program in its own session, its process id written to $work/pid.$1.
start_copy() {
  tm kill-session -t "$1" >/dev/null 2>&1
  tm -f /dev/null new-session -d -s "$1" -x 80 -y 25 \
    "sh -c 'echo \$\$ >\"$work/pid.$1\"; exec env TERM=$term LANG=C.UTF-8 TARNWICK=\"$work/home\" TARNWICK_DRIVE_C=\"$c\" \"$program\"'; echo \"ENDED \$?\"; sleep 600" ||
    fail "cannot start tmux"
}
in_conference_list() { row_has 25 "Packet: TEST.QWK"; }
bookmark_stored() { unzip -Z1 "$qwk/TEST.QWK" | grep -qx "TW.BMK"; }
replies_kept() { unzip -Z1 "$rep/TESTBBS.REP" | grep -qx "TESTBBS.MSG"; }

# A signal with the conference list open.
for signal in HUP TERM; do
  fresh
  session=lt
  start_copy "$session"
  wait_until "packet list ($signal)" row_has 25 "Tarnwick v1.0"
  key Home
  key Enter
  wait_until "conference list ($signal)" in_conference_list
  [ -d "$workdir" ] || fail "no work directory while the packet is open"
  bookmark_stored && fail "the packet has a bookmark before the signal"
  kill "-$signal" "$(cat "$work/pid.$session")"
  status=$((128 + $(kill -l "$signal")))
  wait_until "exit status $status after SIG$signal" screen_has "ENDED $status"
  bookmark_stored || fail "no TW.BMK in the packet after SIG$signal"
  replies_kept || fail "the REP packet lost its replies after SIG$signal"
  [ ! -e "$workdir" ] || fail "the work directory is still there after SIG$signal"
  flag_is alternate_on 0 || fail "still in the alternate screen after SIG$signal"
  flag_is cursor_flag 1 || fail "the cursor stays hidden after SIG$signal"
done

# The terminal goes away while the hang-up signal is ignored (as under
# nohup): the input ends, and the program saves and ends all the same, with 1.
fresh
session=lt
tm kill-session -t "$session" >/dev/null 2>&1
tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "sh -c 'trap \"\" HUP; env TERM=$term LANG=C.UTF-8 TARNWICK=\"$work/home\" TARNWICK_DRIVE_C=\"$c\" \"$program\"; echo \$? >\"$work/status\"'" ||
  fail "cannot start tmux"
wait_until "packet list (hang-up)" row_has 25 "Tarnwick v1.0"
key Home
key Enter
wait_until "conference list (hang-up)" in_conference_list
tm kill-session -t "$session"
ended() { [ -s "$work/status" ]; }
wait_until "the program ends when its terminal goes away" ended
[ "$(cat "$work/status")" = 1 ] || fail "exit status $(cat "$work/status") when the terminal went away"
bookmark_stored || fail "no TW.BMK in the packet when the terminal went away"
replies_kept || fail "the REP packet lost its replies when the terminal went away"
[ ! -e "$workdir" ] || fail "the work directory is still there when the terminal went away"

# No terminal to read keys from: a message and the end, not a busy wait.
out=$(timeout 10 "$program" </dev/null 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "without a terminal the exit status is $rc, not 1"
printf '%s\n' "$out" | grep -qF "tarnwick: standard input is not a terminal" ||
  fail "without a terminal the program says: $out"

# Two copies on one home: the second refuses and touches nothing; the first
# goes on and closes with its bookmark stored.
fresh
session=first
start_copy first
wait_until "packet list (first copy)" row_has 25 "Tarnwick v1.0"
key Home
key Enter
wait_until "conference list (first copy)" in_conference_list
before=$(ls -la --time-style=full-iso "$workdir")
session=second
start_copy second
wait_until "the second copy refuses" screen_has "Tarnwick is already running with this"
key Space
wait_until "the second copy ends with 1" screen_has "ENDED 1"
[ "$(ls -la --time-style=full-iso "$workdir")" = "$before" ] || fail "the second copy changed the work directory"
session=first
in_conference_list || fail "the first copy left its conference list"
key Escape
wait_until "the first copy back in the packet list" in_packet_list
bookmark_stored || fail "the first copy stored no bookmark"
[ ! -e "$workdir" ] || fail "the first copy left its work directory"
key Escape
wait_until "the first copy ends" screen_has "ENDED 0"
tm kill-session -t second >/dev/null 2>&1

echo "PASS"
