#!/usr/bin/env bash
# Drives the menu_demo tool in a real terminal (a detached tmux session on a
# private server): arrow keys, End, a first letter and Enter, then a double
# click, each followed by a text field edited with real keys, reading the
# screen back with capture-pane. Exits 77 (skipped) when
# tmux is missing.
# Usage: menu_e2e.sh path/to/menu_demo
set -u

demo=${1:?usage: menu_e2e.sh path/to/menu_demo}
if [ ! -x "$demo" ]; then
  echo "FAIL: no menu_demo program at $demo"
  exit 1
fi
session=menu
socket_name=menu
. "$(dirname "$0")/tmux_harness.sh"
status_is() { row_has 25 "CURRENT $1 OFFSET $2"; }

start() {
  tm -f /dev/null new-session -d -s "$session" -x 90 -y 30 \
    "env TERM=$term LANG=C.UTF-8 '$demo'; echo \"DEMO ENDED \$?\"; sleep 600" ||
    fail "cannot start tmux"
  wait_until "menu not shown" row_has 4 "║ Item 01"
}
key() {  # tmux key name, expected current, expected offset
  tm send-keys -t "$session" "$1"
  wait_until "$1: expected current $2 offset $3, got '$(row 25)'" status_is "$2" "$3"
  echo "ok $1 -> $2"
}

# The menu: frame rows 3-20 from column 5, items 22 columns wide, rows 4-19
# visible, so the 30 items scroll.
start
row_has 3 "╔══════════════════════╗" || fail "top frame"
row_has 20 "╚══════════════════════╝" || fail "bottom frame"
row_has 4 "↑" || fail "up arrow"
row_has 19 "↓" || fail "down arrow"
row_has 5 "◘" || fail "thumb at the top"
row_has 9 "──────────────────── " || fail "separator line"

key Down 2 0
key Down 3 0
key Down 4 0
key Down 5 0
key Down 7 0 # past the separator
key End 30 14
row_has 4 "Item 15" || fail "first visible item after End"
row_has 19 "Item 30" || fail "last visible item after End"
row_has 18 "◘" || fail "thumb at the bottom"
key k 12 11 # first-letter search wraps to Kestrel
row_has 4 "Kestrel" || fail "Kestrel not at the top"
tm send-keys -t "$session" Enter
# The text field: "abc" at row 22, column 10. End, typing, Home and Del edit it.
wait_until "text field not shown" row_has 22 "Name:  abc"
tm send-keys -t "$session" End
tm send-keys -t "$session" -l "xy"
wait_until "typed text not shown" row_has 22 "abcxy"
tm send-keys -t "$session" Home
tm send-keys -t "$session" DC
wait_until "Del did not remove the first character" row_is 22 "  Name:  bcxy"
tm send-keys -t "$session" Enter
wait_until "no choice printed" screen_has "CHOSEN 12"
wait_until "field result not printed" screen_has "TEXT [bcxy] EXIT 0"
wait_until "demo did not end" screen_has "DEMO ENDED 0"
screen_has "Item 01" && fail "menu left on the screen after exit"
echo "ok keys"

# A double click on Item 03 (row 6) chooses it, when the terminal reports
# the mouse.
tm kill-session -t "$session"
start
if flag_is mouse_button_flag 1 || flag_is mouse_any_flag 1; then
  double_click 6 12
  wait_until "double click did not open the field" row_has 22 "Name:"
  tm send-keys -t "$session" Escape
  wait_until "double click did not choose" screen_has "CHOSEN 3"
  wait_until "Esc did not leave the field" screen_has "TEXT [abc] EXIT 2"
  echo "ok double click"
else
  echo "no mouse reporting: double click not tried"
fi
echo "PASS"
