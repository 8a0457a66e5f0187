#!/usr/bin/env bash
# Answering mail in the real tarnwick, in a terminal (tmux), with a small
# script as the editor: it keeps a copy of "reply.msg" as it was handed over
# (seen.N) and adds a line "Answer N.". One reply in each quoting style,
# checked byte for byte as the editor saw it (UTF-8) and as it came back
# (code page 437); then a private reply, a new message to another conference
# chosen with F2, a reply with an attached file, SEQ taglines over those
# three, a stolen tagline, and an edited reply that grows by a block. The
# REP packet is checked block by block, and opening the packet again finds
# the replies in the Replies conference. Exits 77 when tmux or unzip is
# missing.
# Usage: compose_reply_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: compose_reply_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: compose_reply_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=compose
socket_name=compose-reply
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed: skipped"; exit 77; }

mkdir -p "$work/home" "$c/qwk" "$c/rep" "$c/docs"
printf 'Attached bytes.\n' >"$c/docs/NOTE.TXT"
cat >"$work/qwk.desc" <<'DESC'
bbs-id TESTBBS
user JOHN DOE
conference 3 Coding
conference 5 Chat
message
  conference 3
  from ALPHA BETA
  to ALL
  subject Hello
  text
  Hello there.
How are you?

Second paragraph.
.
end
message
  conference 3
  from GAMMA
  to JOHN DOE
  status *
  personal no
  subject Secret
  text
Private words.
.
end
message
  conference 3
  from DELTA
  to ALL
  subject Signed
  text
Body.
---
 * Other reader * Stolen words here
.
end
DESC
"$qwkbuild" "$work/qwk.desc" "$c/qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

cat >"$work/editor.sh" <<EDITOR
#!/bin/sh
n=\$(cat "$work/count" 2>/dev/null || echo 0)
n=\$((n + 1))
echo \$n >"$work/count"
[ -f "\$1" ] && cp "\$1" "$work/seen.\$n"
if [ -f "$work/grow" ]; then
  rm -f "$work/grow"
  printf '%0130d\r\n' 0 >>"\$1"
fi
printf 'Answer %s.\r\n' "\$n" >>"\$1"
EDITOR
chmod +x "$work/editor.sh"

settings() {
  printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' "EDITOR=$work/editor.sh" "$@" >"$work/home/tarnwick.cfg"
}
in_list() { row_has 25 "Packet: TEST.QWK"; }
form_shown() { row_has 15 "Everything Ok?"; }
# The conference list's entry Coding: the first after Replies and Personal
# when they are there (Up stops at the first entry). Personal is built from
# the mail to JOHN DOE: the packet brings no personal.ndx.
choose_coding() {
  key Up Up Up
  if screen_has "Replies"; then key Down; fi
  if screen_has "Personal"; then key Down; fi
}
# Opens the packet and the conference Coding at its first message.
# The bookmark may reopen the conference read last: back to the list then.
in_reader() { row_has 5 "[Line"; }
open_packet() {
  key Home
  key Enter
  wait_until "packet opened" eval 'in_list || in_reader'
  sleep 0.3
  if in_reader; then key c; fi
  wait_until "conference list" in_list
  sleep 0.3  # the list drops keys typed before it is drawn
}
# R resets the read flags and opens the entry, so nothing is skipped.
open_coding() {
  open_packet
  choose_coding
  key r
  wait_until "Coding" row_has 4 "Coding"
  key Home
  wait_until "first message of Coding" showing 1 3 "ALPHA BETA"
}
# The form accepted with Enter in every field (and in the tagline list when
# there is one: $1 keys in all, 8 without); then the editor runs.
accept_form() {
  wait_until "header form" form_shown
  local k
  for ((k = 0; k < ${1:-8}; k++)); do
    key Enter
    sleep 0.1
  done
}
editor_runs() { wait_until "editor run $1" grep -qx "$1" "$work/count"; }
# reply.msg in the work directory, whatever the case of its folder's name.
reply_msg() { find "$c" -maxdepth 2 -name reply.msg | head -n 1; }
leave_packet() {
  key Escape
  wait_until "packet list" in_packet_list
}
end_program() {
  key Escape
  wait_until "end of the program" screen_has "ENDED 0"
}

# One reply to the first message in each quoting style.
n=0
for style in ALL FIR PAR GAP NON; do
  n=$((n + 1))
  settings "QUOTETYPE=$style"
  start
  open_coding
  key r
  accept_form
  editor_runs $n
  wait_until "message again after reply $n" showing 1 3 "ALPHA BETA"
  cp "$(reply_msg)" "$work/back.$n" || fail "no reply.msg after reply $n"
  key c
  wait_until "conference list after reply $n" in_list
  leave_packet
  end_program
done

python3 - "$work" <<'CHECK' || fail "reply.msg of a quoting style differs"
import sys
w = sys.argv[1]
def box(lines):
    return ["\xB3 " + line.ljust(72)[:72] + " \xB3" for line in lines]
top = "\xDA\xC4 Alpha Beta " + "\xC4" * 32 + "\xC4" * 29 + "\xBF"
bottom = "\xC0" + "\xC4" * 74 + "\xD9"
styles = {
    1: ["AB> Hello there.", "AB> How are you?", "", "AB> Second paragraph."],
    2: ["AB> Hello there.", "  > How are you?", "", "AB> Second paragraph."],
    3: ["   Alpha Beta said:", ">   Hello there.", "> How are you?", "",
        "   Alpha Beta said:", "> Second paragraph."],
    4: [top] + box(["  Hello there.", "How are you?"]) + [bottom, "", top] + box(["Second paragraph."]) + [bottom],
    5: ["  Hello there.", "How are you?", "", "Second paragraph."],
}
for n, lines in styles.items():
    cp437 = "".join(line + "\r\n" for line in lines).encode("latin-1")
    utf8 = cp437.decode("cp437").encode("utf-8")
    seen = open(f"{w}/seen.{n}", "rb").read()
    back = open(f"{w}/back.{n}", "rb").read()
    if seen != utf8:
        sys.exit(f"style {n}: the editor saw {seen!r}, expected {utf8!r}")
    if back != cp437 + f"Answer {n}.\r\n".encode():
        sys.exit(f"style {n}: reply.msg came back as {back!r}")
CHECK

# Taglines SEQ over three replies: a private reply, a new message to Chat
# chosen with F2 in the conference field, a reply with a file attached.
printf '%s\r\n' 'Tag one' 'Tag two' 'Tag three' >"$work/home/tarnwick.tag"
settings "QUOTETYPE=ALL" "TAGTYPE=SEQ"
start
open_coding
key +
wait_until "private message" showing 2 3 "GAMMA"
key r
wait_until "header form on the private message" form_shown
row_has 10 "Pvt : Y" || fail "Pvt does not start as Y on a private message: $(row 10)"
accept_form 9
editor_runs 6
wait_until "private message again" showing 2 3 "GAMMA"

key c
wait_until "conference list for a new message" in_list
choose_coding
key e
wait_until "header form of a new message" form_shown
key -l "SYSOP"
key Enter
key -l "A new topic"
key Enter
key Enter Enter Enter
sleep 0.2
key F2
wait_until "conference list of the form" screen_has "Chat"
key End
key Enter
wait_until "conference chosen" row_has 11 "Conference : 5"
key Enter
wait_until "tagline list" screen_has "Tag two"
key Enter
wait_until "Everything Ok? after the tagline" row_has 13 "Tag two"
key Enter
editor_runs 7
wait_until "conference list after the new message" in_list

choose_coding
key r
wait_until "Coding once more" row_has 4 "Coding"
key Home
wait_until "Coding again" showing 1 3 "ALPHA BETA"
key r
wait_until "form for the attachment" form_shown
key Enter Enter Enter Enter Enter Enter
sleep 0.2
key y
wait_until "attachment window" screen_has "Filename :"
key -l "note.txt"
key Enter
key -l 'c:\docs'
key Enter
wait_until "tagline list for the third" screen_has "Tag three"
key Enter
wait_until "attached file shown" row_has 12 "NOTE.TXT"
key Enter
editor_runs 8
wait_until "message after the attached reply" showing 1 3 "ALPHA BETA"

# Steal the tagline of the third message.
key End
wait_until "third message" showing 3 3 "DELTA"
key t
wait_until "steal window" screen_has "Stolen words here"
key Enter
sleep 0.3

# Edit the first stored reply: it grows by a block and the others move.
key c
wait_until "conference list before the edit" in_list
key Up Up Up
key Enter
wait_until "first reply" row_has 1 " 1 of 8 "
touch "$work/grow"
key r
accept_form 9
editor_runs 9
wait_until "edited reply shown again" row_has 1 " 1 of 8 "
key c
wait_until "conference list after the edit" in_list
leave_packet
end_program

grep -q "Stolen words here" "$work/home/tarnwick.tag" || fail "the stolen tagline is not in tarnwick.tag"
rm -rf "$work/rep" && mkdir "$work/rep"
rep=$(find "$c/rep" -maxdepth 1 -iname testbbs.rep | head -n 1)
[ -n "$rep" ] || fail "no REP packet in the reply directory: $(ls "$c/rep")"
(cd "$work/rep" && unzip -q "$rep") || fail "the REP packet does not unpack"
python3 - "$work" <<'CHECK' || fail "the REP packet is not as written"
import os, sys
w = sys.argv[1]
names = sorted(os.listdir(f"{w}/rep"))
msg = open(f"{w}/rep/TESTBBS.MSG", "rb").read()
if len(msg) % 128 or msg[:128] != b"TESTBBS".ljust(128):
    sys.exit("block 1 is not the BBS id")
replies, at = [], 128
while at < len(msg):
    h = msg[at:at + 128]
    count = int(h[116:122])
    if h[122] != 0xE1 or count < 2:
        sys.exit(f"bad header at block {at // 128 + 1}: {h!r}")
    conference = int.from_bytes(h[123:125], "little")
    if int(h[1:8]) != conference:
        sys.exit(f"conference fields differ: {h[1:8]!r} {conference}")
    text = msg[at + 128:at + 128 * count]
    replies.append((chr(h[0]), h[21:46].decode().strip(), conference, text.rstrip(b" ").split(b"\xe3")))
    at += 128 * count
if at != len(msg) or len(replies) != 8:
    sys.exit(f"{len(replies)} replies, {at} of {len(msg)} bytes")
tag = lambda t: b" * Tarnwick v1.0 * " + t.ljust(58)
first = replies[0][3]
# The old tear and tagline lines are gone; the stolen tagline, now fourth
# in the SEQ order, is the new one.
if first[:-2] != [b"AB> Hello there.", b"AB> How are you?", b"", b"AB> Second paragraph.", b"Answer 1.",
                  b"0" * 130, b"Answer 9.", b"---"] or first[-2] != tag(b"Stolen words here"):
    sys.exit(f"the edited reply: {first!r}")
for k in range(1, 5):
    if replies[k][3][-4] != f"Answer {k + 1}.".encode():
        sys.exit(f"reply {k + 1} moved badly: {replies[k][3]!r}")
private, new, attached = replies[5], replies[6], replies[7]
if private[0] != "+" or private[1] != "GAMMA" or private[3][-2] != tag(b"Tag one"):
    sys.exit(f"private reply: {private!r}")
if new[2] != 5 or new[1] != "SYSOP" or new[3][0] != b"Answer 7." or new[3][-2] != tag(b"Tag two"):
    sys.exit(f"new message: {new!r}")
if attached[3][-2] != tag(b"Tag three"):
    sys.exit(f"attached reply: {attached!r}")
xref = open(f"{w}/rep/ATTXREF.DAT", "rb").read().split(b"\r\n")
if xref[:7] != [b""] * 7 or not xref[7].endswith(b",NOTE.TXT"):
    sys.exit(f"attxref.dat: {xref!r}")
stored = xref[7].split(b",")[0].decode()
if open(f"{w}/rep/{stored}", "rb").read() != b"Attached bytes.\n":
    sys.exit(f"the attached copy {stored} in {names}")
CHECK

# The packet opened again: the replies are back in the Replies conference.
start
open_packet
wait_until "Replies entry with eight" screen_has "(8)"
key Up Up Up
key Enter
wait_until "first reply again" row_has 1 " 1 of 8 "
key End
wait_until "last reply again" row_has 1 " 8 of 8 "
wait_until "its attached file restored" row_has 24 "[File Attached : NOTE.TXT]"
key c
wait_until "list before leaving" in_list
leave_packet
end_program
echo "PASS"
