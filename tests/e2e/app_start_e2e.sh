#!/usr/bin/env bash
# Starts the real tarnwick in a terminal (tmux) on private homes: without a
# settings file (the defaults notice), with one, and with a reply directory
# that does not exist yet, answered Y and Esc; options that are not settings
# file names. Exits 77 when tmux is missing.
# Usage: app_start_e2e.sh path/to/tarnwick
set -u

program=${1:?usage: app_start_e2e.sh path/to/tarnwick}
session=app
socket_name=app-start
. "$(dirname "$0")/tmux_harness.sh"
prepare_run

# A fresh home and drive C: for each run.
fresh() {
  rm -rf "$work/home" "$work/c"
  mkdir -p "$work/home" "$work/c/qwk" "$work/c/rep"
}
settings() { printf '%s\r\n' "$@" >"$work/home/tarnwick.cfg"; }
start() {
  tm kill-session -t "$session" >/dev/null 2>&1
  tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$work/c' '${1:-$program}'; echo \"ENDED \$?\"; sleep 600" ||
    fail "cannot start tmux"
}
ended() { screen_has "ENDED 0"; }
list_shown() { row_has 25 "Tarnwick v1.0"; }

# No settings file and no configuration program (a copy of the program with
# no tarnwick-config beside it): the notice, then the defaults (packets and
# replies on c:\).
fresh
mkdir -p "$work/alone"
cp "$program" "$work/alone/tarnwick"
start "$work/alone/tarnwick"
wait_until "defaults notice" screen_has "Couldn't find MAKECFG.EXE, using defaults!"
screen_has "<press any key to continue>" || fail "notice's key line"
tm send-keys -t "$session" Space
wait_until "packet list after the notice" list_shown
row_has 25 'c:\*.q??' || fail "default packet directory"
tm send-keys -t "$session" Escape
wait_until "Esc did not end the program" ended
echo "ok defaults"

# A settings file: straight to the packet list.
fresh
settings 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep'
: >"$work/c/qwk/MYBBS.QWK"
start
wait_until "packet list" list_shown
screen_has "MYBBS.QWK" || fail "packet not listed"
screen_has "Couldn't find" && fail "notice with a settings file"
row_has 25 'c:\qwk\*.q??' || fail "packet directory from the settings, in the case written"
tm send-keys -t "$session" Escape
wait_until "Esc did not end the program" ended
echo "ok settings"

# The reply directory is missing: Y creates it.
fresh
settings 'QWKDIR=c:\qwk' 'REPLYDIR=c:\newrep'
start
wait_until "reply directory question" screen_has "Your REP directory doesn't exist, create it?"
tm send-keys -t "$session" y
wait_until "packet list after Y" list_shown
[ -d "$work/c/newrep" ] || fail "reply directory not created with the name as written"
tm send-keys -t "$session" Escape
wait_until "Esc did not end the program" ended
echo "ok reply directory created"

# Esc: the second message, a key, and the end; nothing created.
fresh
settings 'QWKDIR=c:\qwk' 'REPLYDIR=c:\newrep'
start
wait_until "reply directory question" screen_has "Your REP directory doesn't exist, create it?"
tm send-keys -t "$session" Escape
wait_until "second message" screen_has "I can not continue without a REP directory!"
tm send-keys -t "$session" Space
wait_until "program did not end" ended
[ -e "$work/c/newrep" ] && fail "reply directory created after Esc"
echo "ok reply directory refused"

# Options: -h, -? and unknown ones print the usage and end with status 2
# before the terminal is touched; --help answers with status 0.
for option in -h '-?' -x --colour; do
  out=$(cd "$work" && TARNWICK="$work/home" timeout 10 "$program" "$option" 2>&1 </dev/null)
  status=$?
  [ "$status" = 2 ] || fail "$option ended with status $status"
  case $out in *"Usage: tarnwick"*) ;; *) fail "$option printed no usage: $out" ;; esac
done
out=$(timeout 10 "$program" -x 2>&1 >/dev/null </dev/null)
case $out in *"unknown option '-x'"*) ;; *) fail "an unknown option is not named on stderr: $out" ;; esac
out=$(timeout 10 "$program" --help </dev/null) || fail "--help ended with status $?"
case $out in *"Usage: tarnwick"*) ;; *) fail "--help printed no usage" ;; esac
echo "ok options"
echo "PASS"
