#!/usr/bin/env bash
# Unpacking in a real terminal (tmux): an UNARCHIVE program runs without the
# terminal (no controlling terminal, /dev/tty does not open, input from
# /dev/null, SIGPIPE in its default state) while the packet still opens; a
# packet encrypted with `zip -P` is refused by the built-in engine with its
# own message instead of waiting for a password. Exits 77 when tmux or unzip
# is missing; the encrypted packet needs zip as well.
# Usage: unpack_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: unpack_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: unpack_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=unpack
socket_name=unpack
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

qwk=$c/qwk
cp "$(dirname "$0")/packets/one_message.desc" "$work/qwk.desc"


# An unarchiver that writes down what it was given, then unpacks.
cat >"$work/unpack.sh" <<'SCRIPT'
#!/bin/sh
{
  echo "tty=$(ps -o tty= -p $$ | tr -d ' ')"
  if (: </dev/tty) 2>/dev/null; then echo "devtty=opens"; else echo "devtty=none"; fi
  echo "stdin=$(readlink /proc/$$/fd/0)"
  mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)
  echo "sigpipe=$(( (0x$mask >> 12) & 1 ))"
} >@SEEN@
exec unzip -o -qq "$1" -d "$2"
SCRIPT
SEEN=$work/seen
sed -i "s|@SEEN@|'$SEEN'|" "$work/unpack.sh"
chmod +x "$work/unpack.sh"

fresh_home "UNARCHIVE=$work/unpack.sh"
start
key Home
key Enter
wait_until "conference list" row_has 25 "Packet: TEST.QWK"
[ -f "$SEEN" ] || fail "the unarchiver did not run"
grep -qx "tty=?" "$SEEN" || fail "the unarchiver has a terminal: $(cat "$SEEN")"
grep -qx "devtty=none" "$SEEN" || fail "the unarchiver could open /dev/tty"
grep -qx "stdin=/dev/null" "$SEEN" || fail "the unarchiver reads the terminal: $(cat "$SEEN")"
grep -qx "sigpipe=0" "$SEEN" || fail "the unarchiver ignores SIGPIPE"
key Escape
wait_until "packet list" in_packet_list
key Escape
wait_until "end" screen_has "ENDED 0"

# An encrypted packet and the built-in engine: the message, no question.
if command -v zip >/dev/null 2>&1; then
  fresh_home
  rm -f "$qwk/TEST.QWK"
  "$qwkbuild" --dir "$work/qwk.desc" "$work/loose" >/dev/null || fail "qwkbuild --dir"
  (cd "$work/loose" && zip -q -P secret "$qwk/TEST.QWK" ./*) || fail "zip -P"
  start
  key Home
  key Enter
  wait_until "encrypted-packet message" screen_has "This packet is encrypted; Tarnwick"
  key Space
  wait_until "packet list after the encrypted packet" in_packet_list
  key Escape
  wait_until "end after the encrypted packet" screen_has "ENDED 0"
else
  echo "zip is not installed: the encrypted packet is left out"
fi
echo "PASS"
