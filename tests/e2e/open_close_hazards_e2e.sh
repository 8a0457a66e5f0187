#!/usr/bin/env bash
# The real tarnwick with packets that must not change what the user has: a
# QWK packet that holds a REP message file of its board opens with no Replies
# entry and leaving it builds no REP packet; a read-only packet is left byte
# for byte as it was, the user is told that the read state could not be
# stored, and the read state waits in a hidden file of the home directory.
# Exits 77 when tmux, unzip or zip is missing.
# Usage: open_close_hazards_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: open_close_hazards_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: open_close_hazards_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=hz
socket_name=open-close-hazards
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip
command -v zip >/dev/null 2>&1 || { echo "zip is not installed: skipped"; exit 77; }

qwk=$c/qwk
rep=$c/rep

cp "$(dirname "$0")/packets/one_message.desc" "$work/qwk.desc"
cat >"$work/rep.desc" <<'EOF'
kind rep
bbs-id TESTBBS
message
  conference 0
  to SYSOP
  subject Planted
  text
Text the user never wrote.
.
end
EOF
"$qwkbuild" --dir "$work/rep.desc" "$work/loose" >/dev/null || fail "qwkbuild --dir"

open_first() {
  key Home
  key Enter
}
in_conference_list() { row_has 25 "Packet: TEST.QWK"; }

# A planted REP message file: no Replies entry, no REP packet afterwards.
fresh_home
cp "$work/loose/TESTBBS.msg" "$work/TESTBBS.MSG"
zip -j -q "$qwk/TEST.QWK" "$work/TESTBBS.MSG" || fail "zip"
start
open_first
wait_until "conference list" in_conference_list
wait_until "the conference shows" screen_has "Main"
screen_lacks "Replies" || fail "the planted reply shows as a Replies entry"
key Escape
wait_until "back in the packet list" back_in_packet_list
[ -z "$(ls -A "$rep")" ] || fail "leaving built a REP packet: $(ls -A "$rep")"
key Escape
wait_until "end after the planted reply" screen_has "ENDED 0"

# A read-only packet: never rewritten; the user hears why the read state
# could not be stored, and it waits in the home directory.
fresh_home
chmod 444 "$qwk/TEST.QWK"
sum_before=$(cksum <"$qwk/TEST.QWK")
start
open_first
wait_until "conference list (read-only)" in_conference_list
key Escape
wait_until "the read-state message" screen_has "The read state could not be"
screen_has "is read-only" || fail "the message does not say why"
key Space
wait_until "back in the packet list (read-only)" back_in_packet_list
[ "$(cksum <"$qwk/TEST.QWK")" = "$sum_before" ] || fail "the read-only packet was rewritten"
ls -A "$work/home" | grep -q '^\.twbmk' || fail "no side file for the read state"
ls -A "$qwk" | grep -vx "TEST.QWK" && fail "something was left beside the packet"
key Escape
wait_until "end after the read-only packet" screen_has "ENDED 0"

echo "PASS"
