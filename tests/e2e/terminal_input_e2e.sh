#!/usr/bin/env bash
# The real tarnwick in a terminal (tmux) that changes its size, and a mouse:
# while the terminal is smaller than 80 x 25 only the notice shows and keys
# do nothing (Alt-D then Y deletes no packet, neither then nor after the
# resize); back at 80 x 25 the screen is drawn at once and keys act again.
# The shell (Alt-L) starts on a cleared terminal each time.
# Double clicks open the packet and the conference; a click on the text
# pages once and a click on [>] moves once, whether its press and release
# come in one write or in two with a pause between; after [>], a click on
# the text and a right click the conference list shows and stays. Exits 77
# when tmux is missing.
# Usage: terminal_input_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: terminal_input_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: terminal_input_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=ti
socket_name=terminal-input
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

qwk=$c/qwk
home=$work/home
mkdir -p "$home" "$qwk" "$c/rep"
printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' 'MESSAGESORT=NUMBER' >"$home/tarnwick.cfg"

# Conference 1: a first message of 60 lines, then four short ones.
{
  printf '%s\n' "bbs-id TESTBBS" "conference 1 General"
  for n in 1 2 3 4 5; do
    printf '%s\n' message "  conference 1" "  from WRITER$n" "  subject Subject $n" "  text"
    lines=1
    [ "$n" = 1 ] && lines=60
    for l in $(seq 1 "$lines"); do echo "Line $l of message $n."; done
    printf '%s\n' . end
  done
  # Conference 2, for the right click that must not open it.
  printf '%s\n' "conference 2 Other" message "  conference 2" "  from OTHERWRITER" "  subject Other" "  text" \
    "Other text." . end
} >"$work/terminal.desc"
"$qwkbuild" "$work/terminal.desc" "$qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"

notice="Tarnwick needs a terminal of at least 80 x 25 characters."
resize() { tm resize-window -t "$session" -x "$1" -y "$2"; }
start

# Too narrow, then too short: the notice, and keys that do nothing.
resize 79 25
wait_until "the notice in a terminal 79 wide" screen_has "$notice"
key M-d
key y
resize 80 24
sleep 0.5
key M-d
key y
sleep 1
screen_has "$notice" || fail "the notice went away while the terminal was 80 x 24"
[ -e "$qwk/TEST.QWK" ] || fail "Alt-D Y deleted the packet while the notice showed"
resize 80 25
wait_until "the packet list drawn again" in_packet_list
screen_lacks "$notice" || fail "the notice stayed at 80 x 25"
sleep 1
screen_lacks "Delete this Packet?" || fail "keys typed while the notice showed acted after the resize"
[ -e "$qwk/TEST.QWK" ] || fail "the packet was deleted after the resize"
key M-d
wait_until "Alt-D asks again once the screen is seen" screen_has "Delete this Packet?"
key n
wait_until "the question gone" eval '! screen_has "Delete this Packet?"'
[ -e "$qwk/TEST.QWK" ] || fail "N deleted the packet"
echo "ok small terminal"

# The shell starts on a cleared terminal, not on what an earlier shell left.
key M-l
wait_until "the shell's banner on top" row_has 1 "Type EXIT to return to Tarnwick"
tm send-keys -t "$session" -l "echo EARLIER SHELL; exit"
key Enter
wait_until "back from the shell" in_packet_list
key M-l
wait_until "the shell's banner on top again" row_has 1 "Type EXIT to return to Tarnwick"
screen_lacks "EARLIER SHELL" || fail "the earlier shell's text is still on the terminal"
tm send-keys -t "$session" -l "exit"
key Enter
wait_until "back from the second shell" in_packet_list
echo "ok shell"

if ! flag_is mouse_button_flag 1 && ! flag_is mouse_any_flag 1; then
  echo "no mouse reporting: mouse not tried"
  echo "PASS"
  exit 0
fi

# The row and column (counted in characters) where a text first shows.
position_of() {
  local LC_ALL=C.UTF-8 r line
  r=$(screen | grep -nF -- "$1" | head -1 | cut -d: -f1)
  [ -n "$r" ] || return 1
  line=$(row "$r")
  line=${line%%"$1"*}
  echo "$r $((${#line} + 1))"
}
# A left click: press and release in one write, or with a pause of $3
# seconds between them kept by tmux itself (a second tmux client would add
# its own start-up time).
click() {
  local press release
  press=$(mouse_report 0 "$1" "$2" press)
  release=$(mouse_report 0 "$1" "$2" release)
  if [ -z "${3:-}" ]; then
    tm send-keys -t "$session" -l "$press$release"
  else
    tm send-keys -t "$session" -l "$press" \; run-shell -d "$3" \; send-keys -t "$session" -l "$release"
  fi
}
# Two clicks in two writes with a pause between: a double click.
paused_double_click() {
  local one
  one=$(mouse_report 0 "$1" "$2" press)$(mouse_report 0 "$1" "$2" release)
  tm send-keys -t "$session" -l "$one" \; run-shell -d 0.15 \; send-keys -t "$session" -l "$one"
}
# The text's top line from the header's "[Line N]".
top_line_is() { row_has 5 "[Line $1/"; }
# Waits for a screen, then makes sure it stays: nothing repeats the click.
settles() {
  local what=$1
  shift
  wait_until "$what" "$@"
  sleep 1
  "$@" || fail "$what: the click acted more than once"
}

read -r r col <<<"$(position_of "TEST.QWK")" || fail "TEST.QWK not listed"
double_click "$r" "$((col + 2))"
wait_until "a double click in one write opens the packet" in_list
read -r r col <<<"$(position_of "General")" || fail "General not listed"
paused_double_click "$r" "$((col + 2))"
wait_until "a double click in two writes opens the conference" showing 1 5 WRITER1
top_line_is 1 || fail "message 1 does not start at its first line"

click 20 40
settles "a click on the text in one write pages once" top_line_is 18
click 20 40 0.15
settles "a click on the text in two writes pages once" top_line_is 35

click 1 79
settles "a click on [>] in one write moves once" showing 2 5 WRITER2
click 1 79 0.15
settles "a click on [>] in two writes moves once" showing 3 5 WRITER3
echo "ok mouse"

# Click [>], click on the text, then the right button: the conference list
# shows and stays; no click of the reader's opens a conference there or
# leaves the packet.
click 1 79
settles "a click on [>] moves once more" showing 4 5 WRITER4
click 20 40
sleep 1
right=$(mouse_report 2 10 60 press)$(mouse_report 2 10 60 release)
tm send-keys -t "$session" -l "$right"
settles "the right click shows the conference list" eval 'in_list && screen_has "Other" && ! screen_has "OTHERWRITER" && ! screen_has "Compressing"'
echo "ok right click back to the conference list"
echo "PASS"
