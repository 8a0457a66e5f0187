#!/usr/bin/env bash
# The configuration program with the real tarnwick in a terminal (tmux): a
# first start with an empty HOME and no TARNWICK opens it and saving lands on
# the packet list with the new directories; Configure (Alt-C) edits a file of
# comments and unknown lines, which stay, and the colour changed shows on the
# packet list; a value the program would misread is refused; --help.
# Exits 77 when tmux is missing.
# Usage: config_e2e.sh path/to/tarnwick path/to/tarnwick-config
set -u

program=${1:?usage: config_e2e.sh path/to/tarnwick path/to/tarnwick-config}
config=${2:?usage: config_e2e.sh path/to/tarnwick path/to/tarnwick-config}
session=cfg
socket_name=config
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

# Runs a command line in a fresh session; the shell says ENDED and its status.
run() {
  tm kill-session -t "$session" >/dev/null 2>&1
  # The server of the session just killed may still be on its way out.
  local try
  for try in 1 2 3; do
    tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
      "$1; echo \"ENDED \$?\"; sleep 600" 2>/dev/null && return
    sleep 0.2
  done
  fail "cannot start tmux"
}
key() { tm send-keys -t "$session" "$@"; }
ended() { screen_has "ENDED 0"; }
setup_shown() { row_has 25 "setup" && row_has 3 "Default"; }
list_shown() { row_has 25 "Tarnwick v1.0" && ! row_has 25 "setup"; }

# 1. The first start: no TARNWICK, an empty HOME, no XDG variables.
h=$work/h
mkdir -p "$h"
run "cd / && env -u TARNWICK -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u TARNWICK_DRIVE_C HOME='$h' TERM=$term LANG=C.UTF-8 '$program'"
wait_until "configuration program at the first start" setup_shown
row_has 4 'c:\qwk\' || fail "packet directory proposed on drive C:"
row_has 23 "$h/.local/share/tarnwick/qwk" || row_has 23 "/qwk (missing)" || fail "where C:\\qwk\\ is on this machine"
key F2
wait_until "packet list after saving" list_shown
# The status line is written in parts: wait for the directory too.
wait_until "packet directory of the new settings" row_has 25 'c:\qwk\*.q??'
[ -f "$h/.config/tarnwick/tarnwick.cfg" ] || fail "settings file not in ~/.config/tarnwick"
[ -d "$h/.local/share/tarnwick/qwk" ] && [ -d "$h/.local/share/tarnwick/rep" ] ||
  fail "packet and reply directories not made in the data directory"
grep -q $'^REPLYDIR=c:\\\\rep\\\\\r$' "$h/.config/tarnwick/tarnwick.cfg" || fail "REPLYDIR line with CR LF"
key Escape
wait_until "Esc did not end the program" ended
echo "ok first start"

# 2. Configure: comments and an unknown line stay; MENUBGBG 7 -> 5 (the
# background pattern) shows on the packet list the program restarts on.
mkdir -p "$work/home" "$c/qwk" "$c/rep"
printf '%s\r\n' '; my comment' 'QWKDIR=c:\qwk' 'FOO=bar' 'REPLYDIR=c:\rep' >"$work/home/tarnwick.cfg"
run "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'"
wait_until "packet list" list_shown
[ "$(cell_colours 2 1)" = "15 7" ] || fail "background colours before: $(cell_colours 2 1)"
key M-c
wait_until "configuration program from Alt-C" setup_shown
key End Up Up Up Up Up Up  # MENUBGBG, under QUOTETYPE, HDRINREPLY, ARCHIVE, UNARCHIVE, ADDRE and WRAPWIDTH
wait_until "MENUBGBG highlighted" row_has 22 "Background pattern, background"
key Enter
wait_until "palette" screen_has " Background "
key Up Up Enter F2
wait_until "packet list after Configure" list_shown
wait_until "background in the new colour" eval '[ "$(cell_colours 2 1)" = "15 5" ]'
expected=$(printf '%s\r\n' '; my comment' 'QWKDIR=c:\qwk' 'FOO=bar' 'REPLYDIR=c:\rep' 'MENUBGBG=5')
[ "$(cat "$work/home/tarnwick.cfg")" = "$expected" ] ||
  fail "settings file after Configure: $(od -c "$work/home/tarnwick.cfg" | head)"
key Escape
wait_until "Esc did not end the program" ended
echo "ok configure keeps the file, colour shown"

# 3. Without a name tarnwick-config edits tarnwick.cfg in the current
# directory; ARCHIVE with an "=" the reader would cut at is refused.
mkdir -p "$work/d"
printf '%s\r\n' 'ARCHIVE=zip -q' >"$work/d/TARNWICK.CFG"
run "cd '$work/d' && env TERM=$term LANG=C.UTF-8 TARNWICK_DRIVE_C='$c' '$config'"
wait_until "configuration program" setup_shown
screen_has "$work/d/TARNWICK.CFG" || fail "file of the current directory, found in any case"
key End Up Up Up  # ARCHIVE, under UNARCHIVE, ADDRE and WRAPWIDTH
wait_until "ARCHIVE highlighted" row_has 22 "packs a REP packet"
key Enter M-c
key -l 'zip --x=1'
key Enter
wait_until "refusal" screen_has 'only "1" would be read'
key Space Escape Escape
wait_until "the program did not end" ended
[ "$(cat "$work/d/TARNWICK.CFG")" = "$(printf 'ARCHIVE=zip -q\r\n')" ] || fail "refused value written"
echo "ok refused value"

# 4. --help and --version, before any terminal is touched.
out=$("$config" --help </dev/null 2>&1) || fail "--help status"
grep -qF "Usage: tarnwick-config [SETTINGS-FILE]" <<<"$out" || fail "--help text: $out"
[ "$("$config" --version)" = "tarnwick-config 1.0" ] || fail "--version"
echo "ok help"
