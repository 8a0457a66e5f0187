#!/usr/bin/env bash
# Drives the keytest tool in a real terminal: a detached tmux session on a
# private server. Types keys and mouse reports, reads the screen back with
# capture-pane, runs an external program in between and checks that the
# terminal is given back as it was. Exits 77 (skipped) when tmux is missing.
# Usage: keytest_e2e.sh path/to/keytest
set -u

keytest=${1:?usage: keytest_e2e.sh path/to/keytest}
if [ ! -x "$keytest" ]; then
  echo "FAIL: no keytest program at $keytest"
  exit 1
fi
session=kt
socket_name=keytest
. "$(dirname "$0")/tmux_harness.sh"
echo "terminal type inside tmux: $term"

# The SGR parameters in effect where a marker text starts on a row: the run
# of escape sequences just before it, as "p1;p2;...;".
sgr_before() {
  local line prefix
  line=$(tm capture-pane -e -p -t "$session" | sed -n "${1}p")
  prefix=${line%%"$2"*}
  [ "$prefix" != "$line" ] || return 1
  local esc=$'\e'
  if [[ $prefix =~ ((${esc}\[[0-9\;]*m)+)$ ]]; then
    local run=${BASH_REMATCH[1]}
    run=${run//${esc}[/}
    printf '%s' "${run//m/;}"
  fi
}
has_param() { [[ ";$1" == *";$2;"* ]]; }

tm -f /dev/null new-session -d -s "$session" -x 90 -y 30 \
  "env TERM=$term LANG=C.UTF-8 '$keytest'; echo \"KEYTEST ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux"

wait_until "keytest did not start" row_has 1 "Tarnwick key test"
wait_until "keytest did not show its key row" row_is 20 " KEY"

# Frames of all four styles and the PC glyphs of the control codes.
for frame in "┌──────────┐" "╔══════════╗" "╒══════════╕" "╓──────────╖" \
             "└──────────┘" "╚══════════╝" "╘══════════╛" "╙──────────╜"; do
  screen_has "$frame" || fail "frame $frame not on screen"
done
row_is 3 " │ Style 1  │  ║ Style 2  ║  │ Style 3  │  ║ Style 4  ║" || fail "frame sides"
screen_has "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" || fail "control code glyphs"
screen_has "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" || fail "box drawing glyphs"

# Colours: yellow (bright) on blue, and blinking white on red.
params=$(sgr_before 16 "YELLOW-ON-BLUE") || fail "colour sample missing"
{ has_param "$params" 93 || has_param "$params" "38;5;11"; } || fail "yellow foreground: $params"
{ has_param "$params" 44 || has_param "$params" "48;5;4"; } || fail "blue background: $params"
params=$(sgr_before 16 "BLINKING") || fail "blink sample missing"
has_param "$params" 5 || fail "blink attribute: $params"
{ has_param "$params" 41 || has_param "$params" "48;5;1"; } || fail "red background: $params"

flag_is alternate_on 1 || fail "keytest is not on the alternate screen"
flag_is mouse_button_flag 1 || fail "button-event mouse tracking is off"

# Each key echoes its codes on row 20 and bumps the count on row 19.
press() {
  local key=$1 expected=$2 before
  before=$(row 19)
  tm send-keys -t "$session" "$key"
  wait_until "$key: no echo, expected '$expected'" row_differs 19 "$before"
  row_is 20 " $expected" || fail "$key: expected '$expected', got '$(row 20)'"
  echo "ok $key -> $expected"
}
press F1 "KEY 0 59"
press F10 "KEY 0 68"
press M-d "KEY 0 32"
press M-c "KEY 0 46"
press C-Home "KEY 0 119"
press C-End "KEY 0 117"
press C-Left "KEY 0 115"
press BTab "KEY 0 15"
press IC "KEY 0 82"
press DC "KEY 0 83"
press PPage "KEY 0 73"
press Up "KEY 0 72"
press Down "KEY 0 80"
press Left "KEY 0 75"
press Right "KEY 0 77"
press Escape "KEY 27"
press a "KEY 97"
press Enter "KEY 13"
press BSpace "KEY 8"
press Tab "KEY 9"
press "é" "KEY 130"   # typed in UTF-8, delivered as its CP437 code

# Mouse: the reports a terminal sends, typed into the pane as they are.
mouse 0 5 10 press
wait_until "left press" row_is 21 " MOUSE 5 10 1"
mouse 32 5 12 press   # drag with the left button held
mouse 0 5 12 release
wait_until "left release" row_is 21 " MOUSE 5 12 0"
mouse 2 7 3 press
wait_until "right press" row_is 21 " MOUSE 7 3 2"
mouse 2 7 3 release
wait_until "right release" row_is 21 " MOUSE 7 3 0"
echo "ok mouse"

# An external program gets a normal terminal and the screen comes back.
tm send-keys -t "$session" x
wait_until "external program did not run" screen_has "EXTERNAL PROGRAM"
flag_is alternate_on 0 || fail "alternate screen still on during the external program"
flag_is mouse_any_flag 0 || fail "mouse reporting still on during the external program"
flag_is cursor_flag 1 || fail "cursor hidden during the external program"
tm send-keys -t "$session" Enter
wait_until "screen not back after the external program" row_has 1 "Tarnwick key test"
wait_until "frames not back after the external program" screen_has "╔══════════╗"
flag_is alternate_on 1 || fail "alternate screen not back"
flag_is mouse_button_flag 1 || fail "mouse tracking not back"
press F1 "KEY 0 59"
echo "ok external program"

# Too small a terminal shows a notice; a large enough one the screen again.
tm resize-window -t "$session" -x 60 -y 20 || fail "cannot resize the window"
wait_until "no notice in a small terminal" row_has 1 "needs a terminal of at least 80 x 25"
tm resize-window -t "$session" -x 90 -y 30
wait_until "screen not back after resizing" row_has 1 "Tarnwick key test"
wait_until "frames not back after resizing" screen_has "╓──────────╖"
press F10 "KEY 0 68"
echo "ok resize"

# Quitting restores the terminal.
tm send-keys -t "$session" q
wait_until "keytest did not end" screen_has "KEYTEST ENDED 0"
flag_is alternate_on 0 || fail "alternate screen still on after exit"
flag_is mouse_any_flag 0 || fail "mouse reporting still on after exit"
flag_is cursor_flag 1 || fail "cursor hidden after exit"
screen_lacks "Tarnwick key test" || fail "keytest screen left behind"
echo "ok exit"

# A crash (std::terminate) restores it too. The new session starts before
# the old one goes: a server left with no session exits, and a client that
# reaches it while it does so fails.
old_session=$session
session=crash
tm -f /dev/null new-session -d -s "$session" -x 90 -y 30 \
  "env TERM=$term LANG=C.UTF-8 '$keytest'; echo \"KEYTEST ENDED \$?\"; sleep 600" ||
  fail "cannot start tmux again"
tm kill-session -t "$old_session"
wait_until "keytest did not start again" row_has 1 "Tarnwick key test"
tm send-keys -t "$session" T
wait_until "keytest did not crash" screen_has "KEYTEST ENDED"
screen_lacks "KEYTEST ENDED 0" || fail "the crash ended with status 0"
flag_is alternate_on 0 || fail "alternate screen still on after the crash"
flag_is mouse_any_flag 0 || fail "mouse reporting still on after the crash"
flag_is cursor_flag 1 || fail "cursor hidden after the crash"
echo "ok crash"
echo "PASS"
