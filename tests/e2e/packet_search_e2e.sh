#!/usr/bin/env bash
# The real tarnwick's search over the whole packet in a terminal (tmux): S on
# the conference list asks for a text, lists the hits of every conference
# ("?" and case folded as Locate does), Enter reads the chosen one with the
# hit marked, Esc comes back to the hits and then to the conference list;
# a text that nothing holds says "No matches". Exits 77 when tmux is missing.
# Usage: packet_search_e2e.sh path/to/tarnwick path/to/qwkbuild
set -u

program=${1:?usage: packet_search_e2e.sh path/to/tarnwick path/to/qwkbuild}
qwkbuild=${2:?usage: packet_search_e2e.sh path/to/tarnwick path/to/qwkbuild}
session=ps
socket_name=packet-search
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

cat >"$work/qwk.desc" <<'DESC'
bbs-id TESTBBS
conference 1 General
conference 2 Other
message
  conference 1
  from ANN
  subject Weather
  text
Rain again.
.
end
message
  conference 1
  from BOB
  subject Lunch
  text
An apple from the Orchard.
.
end
message
  conference 2
  from CAROL
  subject Roses
  text
Red ones.
.
end
message
  conference 2
  from DAVE
  subject Orchard news
  text
Planted two trees.
.
end
DESC
fresh_home 'MESSAGESORT=NUMBER'
start
type_text() { tm send-keys -t "$session" -l "$1"; }
hit_list() { row_has 2 "[ Conference ]"; }

key Enter
wait_until "conference list" in_list
screen_has "<S>earch all" || fail "the search key is not shown"
key s
wait_until "the search window" row_has 13 "Search packet:"
type_text "orch?rd"
key Enter
wait_until "the hits of both conferences" hit_list
row_has 1 "<Enter> reads the message  <Esc> back to the conferences" || fail "the help line: $(row 1)"
row_has 3 "General" && row_has 3 "BOB" && row_has 3 "Lunch" || fail "General's hit: $(row 3)"
row_has 4 "Other" && row_has 4 "DAVE" && row_has 4 "Orchard news" || fail "Other's hit: $(row 4)"
screen_lacks "Weather" || fail "a message without the text is listed"
screen_has "[ 2 messages ]" || fail "the count of hits"
echo "ok hits listed"

key Down
key Enter
wait_until "the chosen hit in the reader" showing 2 2 DAVE
key Escape
wait_until "Esc from the reader: the hits again" hit_list
row_has 4 "√" || fail "the hit just read is not marked: $(row 4)"
key Escape
wait_until "Esc from the hits: the conference list" in_list
echo "ok read and back"

key s
wait_until "the search window again" row_has 13 "orch?rd"
key M-c
type_text "no such text"
key Enter
wait_until "nothing found" screen_has "No matches"
wait_until "back on the conference list" eval 'in_list && ! screen_has "No matches"'
echo "ok no matches"

key Escape
wait_until "packet list" in_packet_list
key Escape
wait_until "end of the program" screen_has "ENDED 0"
echo "PASS"
