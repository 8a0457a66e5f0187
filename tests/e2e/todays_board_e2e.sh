#!/usr/bin/env bash
# A packet of a board of today in the real tarnwick, in a terminal (tmux):
# QWKE lines, @-kludges, HEADERS.DAT, TOREADER.EXT and UTF-8 texts
# (tests/qwk/packets/todays_board.txt). The long name and subject are shown
# whole and no kludge line is; the UTF-8 texts show their accents and one
# stand-in per character code page 437 lacks; a reply keeps the whole name
# and subject in QWKE lines of the REP message file and in the REP's
# HEADERS.DAT with In-Reply-To. Exits 77 when tmux or unzip is missing.
# Usage: todays_board_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: todays_board_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: todays_board_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=today
socket_name=todays-board
. "$(dirname "$0")/tmux_harness.sh"
prepare_run unzip

mkdir -p "$work/home" "$c/qwk" "$c/rep"
"$qwkbuild" "$(dirname "$0")/../qwk/packets/todays_board.txt" "$c/qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"
cat >"$work/editor.sh" <<EDITOR
#!/bin/sh
cp "\$1" "$work/seen"
printf 'Answer.\r\n' >>"\$1"
EDITOR
chmod +x "$work/editor.sh"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' "EDITOR=$work/editor.sh" >"$work/home/tarnwick.cfg"

in_reader() { row_has 5 "[Line"; }
form_shown() { row_has 15 "Everything Ok?"; }

start
key Home
key Enter
wait_until "conference list" in_list
sleep 0.3
# Personal (the message to JOHN DOE), then 0 and 7.
key Up Up Up
key Down
key r
wait_until "the QWKE message" showing 1 1 "Dave Long-Name-That-Is-Over"
wait_until "the whole From above the text" row_has 6 "From    : Dave Long-Name-That-Is-Over-Twenty-Five-Chars"
row_has 7 "Subject : Re: A subject that is definitely longer than 25 characters" || fail "the whole subject: $(row 7)"
row_has 9 "Hello John," || fail "the text after the kludges: $(row 9)"
screen_lacks "@MSGID" || fail "a kludge line is shown"
screen_lacks "@TZ" || fail "a kludge line is shown"
echo "ok long name and subject whole, kludges hidden"

key r
wait_until "header form" form_shown
for k in 1 2 3 4 5 6 7 8; do
  key Enter
  sleep 0.1
done
wait_until "the message again after the reply" eval '[ -f "$work/seen" ] && in_reader'
grep -q '@MSGID' "$work/seen" && fail "the kludge was quoted: $(cat "$work/seen")"
grep -q '^DL> Hello John,' "$work/seen" || fail "the quote: $(cat "$work/seen")"
echo "ok reply written, no kludge quoted"

key c
wait_until "conference list" in_list
sleep 0.3
key Down
key r
wait_until "conference 7" showing 1 2 "JOHN DOE"
wait_until "UTF-8 by its CHRS kludge" row_has 6 "Grüße aus Köln"
key Space
wait_until "the HEADERS.DAT message" showing 2 2 "Digital Man"
row_has 6 "Subject : Accents, the euro sign and a Cyrillic word in one text" || fail "the whole subject: $(row 6)"
row_has 8 "Café, naïve, Ünïcödé: 5 ¿ ¿ ¿¿¿¿¿¿." || fail "the UTF-8 text: $(row 8)"
echo "ok UTF-8 texts in code page 437, one stand-in per missing character"

key c
wait_until "conference list" in_list
key Escape
wait_until "packet list" in_packet_list
key Escape
wait_until "end of the program" screen_has "ENDED 0"

rep=$(find "$c/rep" -iname 'today.rep' | head -n 1)
[ -n "$rep" ] || fail "no REP packet: $(ls "$c/rep")"
# The text of the reply starts in block 3 (block 1 the board's id, 2 the
# header); its lines end with 0xE3.
unzip -p "$rep" TODAY.MSG | tail -c +257 | tr '\343' '\n' >"$work/rep.txt"
head -n 1 "$work/rep.txt" | grep -qx 'To: Dave Long-Name-That-Is-Over-Twenty-Five-Chars' ||
  fail "no QWKE To line: $(head -n 3 "$work/rep.txt")"
grep -qx 'Subject: Re: A subject that is definitely longer than 25 characters' "$work/rep.txt" ||
  fail "no QWKE Subject line"
# The 128-byte header holds the name's first 25 characters in upper case;
# HEADERS.DAT has it whole, as the form showed it.
to_field=$(unzip -p "$rep" TODAY.MSG | head -c 256 | tail -c 128 | cut -b 22-46)
[ "$to_field" = "DAVE LONG-NAME-THAT-IS-OV" ] || fail "the header's To: '$to_field'"
unzip -p "$rep" HEADERS.DAT | tr -d '\r' >"$work/headers.dat"
grep -qx '\[80\]' "$work/headers.dat" || fail "no section for the reply: $(cat "$work/headers.dat")"
grep -qx 'Subject: Re: A subject that is definitely longer than 25 characters' "$work/headers.dat" ||
  fail "no whole subject in HEADERS.DAT"
grep -qx 'In-Reply-To: <3.d3a3c0e1@enigma-bbs>' "$work/headers.dat" || fail "no In-Reply-To: $(cat "$work/headers.dat")"
grep -qx 'To: Dave Long-Name-That-Is-Over-Twenty-Five-Chars' "$work/headers.dat" || fail "no whole To in HEADERS.DAT"
echo "ok the REP carries the whole fields and In-Reply-To"
echo "PASS"
