# Shared by the end-to-end tests: a private tmux server, the terminal type to
# use inside it, and helpers that read the screen back and wait for it.
# Source it after setting `session` and `socket_name`; it exits 77 (skipped)
# when tmux is missing.

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

unset TMUX
export LANG=C.UTF-8
socket="tw-${socket_name:-e2e}-$$-$RANDOM"

tm() { tmux -u -L "$socket" "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1 || true; }
trap cleanup EXIT
# A session that lasts the whole test: a server left with no session exits,
# and a test that kills its session and starts the next one would otherwise
# race with that exit ("server exited unexpectedly") on a loaded machine.
tm -f /dev/null new-session -d -s tw-keeper -x 80 -y 25 "sleep 86400" || {
  echo "FAIL: cannot start tmux"
  exit 1
}

has_terminfo() {
  if command -v infocmp >/dev/null 2>&1; then
    infocmp "$1" >/dev/null 2>&1
    return
  fi
  local first=${1:0:1} dir
  for dir in "${TERMINFO:-}" "$HOME/.terminfo" /etc/terminfo /lib/terminfo /usr/share/terminfo \
             /usr/lib/terminfo /usr/share/lib/terminfo; do
    [ -n "$dir" ] || continue
    [ -e "$dir/$first/$1" ] && return 0
    [ -e "$dir/$(printf '%x' "'$first")/$1" ] && return 0
  done
  return 1
}

# TW_E2E_TERM picks the terminal type inside tmux; otherwise the first
# 256-colour entry this system has.
term=${TW_E2E_TERM:-}
for t in tmux-256color xterm-256color screen-256color; do
  [ -z "$term" ] || break
  if has_terminfo "$t"; then term=$t; break; fi
done
if [ -z "$term" ]; then
  echo "FAIL: no 256-colour terminfo entry (tmux-256color, xterm-256color, screen-256color)"
  exit 1
fi

screen() { tm capture-pane -p -t "$session" 2>/dev/null; }
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen
  echo "--------------"
  exit 1
}
# Polls a condition for at most 10 seconds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + 10))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
    sleep 0.05
  done
}
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
row_is() { [ "$(row "$1")" = "$2" ]; }
row_differs() { [ "$(row "$1")" != "$2" ]; }
row_has() { row "$1" | grep -qF -- "$2"; }
screen_has() { screen | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
flag_is() { [ "$(tm display-message -p -t "$session" "#{$1}")" = "$2" ]; }

# A mouse report as the terminal would send it: button-code (0 left, 2 right,
# 32 + button for a drag) row col press|release, in the encoding the program
# switched on.
mouse_report() {
  if flag_is mouse_sgr_flag 1; then
    local end=M
    [ "$4" = release ] && end=m
    printf '\e[<%s;%s;%s%s' "$1" "$3" "$2" "$end"
  else
    local b=$1
    [ "$4" = release ] && b=3
    printf '\e[M%b' "$(printf '\\%03o\\%03o\\%03o' $((32 + b)) $((32 + $3)) $((32 + $2)))"
  fi
}
# Types one mouse report into the pane.
mouse() { tm send-keys -t "$session" -l "$(mouse_report "$@")"; }
# A left double click at row col: the four reports go out in one tmux
# command, so that a busy machine cannot stretch them past the
# double-click time.
double_click() {
  local press release
  press=$(mouse_report 0 "$1" "$2" press)
  release=$(mouse_report 0 "$1" "$2" release)
  tm send-keys -t "$session" -l "$press" \; send-keys -t "$session" -l "$release" \; \
    send-keys -t "$session" -l "$press" \; send-keys -t "$session" -l "$release"
}

# One row of the screen cell by cell, one line per cell: its foreground and
# background as colour numbers 0-15 ("-" for the terminal's default), then
# the character, read from the escape sequences of `capture-pane -e`.
# Bold on a colour 0-7 counts as its bright form, as an 8-colour terminal
# shows it. A row captured on its own starts from the default colours.
row_cells() {
  local LC_ALL=C.UTF-8
  local line i=0 n c params code fg=- bg=- bold=0 out=""
  local -a codes
  line=$(tm capture-pane -e -p -N -t "$session" -S $(($1 - 1)) -E $(($1 - 1)) 2>/dev/null)
  n=${#line}
  while ((i < n)); do
    c=${line:i:1}
    if [ "$c" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
      params=${line:i+2}
      params=${params%%m*}
      i=$((i + 3 + ${#params}))
      IFS=';' read -r -a codes <<<"$params"
      [ ${#codes[@]} -gt 0 ] || codes=(0)
      while [ ${#codes[@]} -gt 0 ]; do
        code=${codes[0]:-0}
        codes=("${codes[@]:1}")
        case $code in
          0) fg=- bg=- bold=0 ;;
          1) bold=1 ;;
          22) bold=0 ;;
          3[0-7]) fg=$((code - 30)) ;;
          39) fg=- ;;
          4[0-7]) bg=$((code - 40)) ;;
          49) bg=- ;;
          9[0-7]) fg=$((code - 90 + 8)) ;;
          10[0-7]) bg=$((code - 100 + 8)) ;;
          38 | 48)
            if [ "${codes[0]:-}" = 5 ]; then
              [ "$code" = 38 ] && fg=${codes[1]:-0} || bg=${codes[1]:-0}
              codes=("${codes[@]:2}")
            fi
            ;;
        esac
      done
      continue
    fi
    local shown=$fg
    [ "$bold" = 1 ] && [ "$fg" != - ] && ((fg < 8)) && shown=$((fg + 8))
    out+="$shown $bg $c"$'\n'
    i=$((i + 1))
  done
  printf '%s' "$out"
}
# The colours of the cell at row col, as "FG BG" (see row_cells).
cell_colours() { row_cells "$1" | sed -n "${2}p" | cut -d' ' -f1,2; }
# True when every cell of row from col on for len cells shows colours "FG BG".
cells_coloured() {
  local want=$4 got
  got=$(row_cells "$1" | sed -n "${2},$(($2 + $3 - 1))p" | cut -d' ' -f1,2 | sort -u)
  [ "$got" = "$want" ]
}
# Presses a key, again every half second, until a condition holds (at most
# 10 seconds): for a notice that throws away keys typed before it waits
# (one that plays its tune first). The key must be one that does nothing
# once the condition holds.
press_until() {
  local what=$1 k=$2 poll
  shift 2
  local deadline=$((SECONDS + 10))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
    tm send-keys -t "$session" "$k"
    for poll in 1 2 3 4 5 6 7 8 9 10; do
      sleep 0.05
      if "$@"; then return 0; fi
    done
  done
}

# For the tests of the real tarnwick: the program must exist, and a scratch
# directory $work (drive C: at $c) is removed when the test ends. With
# "unzip" the test is skipped (77) when unzip, which it reads archives back
# with, is missing.
prepare_run() {
  [ -x "$program" ] || { echo "FAIL: no tarnwick program at $program"; exit 1; }
  if [ "${1:-}" = unzip ] && ! command -v unzip >/dev/null 2>&1; then
    echo "unzip is not installed: skipped"
    exit 77
  fi
  work=$(mktemp -d)
  trap 'cleanup; rm -rf "$work"' EXIT
  c=$work/c
}

# A fresh home and drive C: for one run: tarnwick.cfg with the packet and
# reply directories on c: (then any settings given), and $c/qwk/TEST.QWK made
# by qwkbuild from $work/qwk.desc.
fresh_home() {
  rm -rf "$work/home" "$c"
  mkdir -p "$work/home" "$c/qwk" "$c/rep"
  printf '%s\r\n' 'QWKDIR=c:\qwk' 'REPLYDIR=c:\rep' "$@" >"$work/home/tarnwick.cfg"
  "$qwkbuild" "$work/qwk.desc" "$c/qwk/TEST.QWK" >/dev/null || fail "qwkbuild packet"
}
# The packet list after a close, with the packet listed again.
back_in_packet_list() { in_packet_list && screen_has "TEST.QWK"; }

# The program itself, for the tests of the real tarnwick: started on the
# home $work/home with drive C: at $c in the terminal type $term (set by the
# script before the call), and the screens the tests wait for. A script
# that starts it another way defines its own start after sourcing this.
start() {
  tm kill-session -t "$session" >/dev/null 2>&1
  tm -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "env TERM=$term LANG=C.UTF-8 TARNWICK='$work/home' TARNWICK_DRIVE_C='$c' '$program'; echo \"ENDED \$?\"; sleep 600" ||
    fail "cannot start tmux"
  wait_until "packet list" row_has 25 "Tarnwick v1.0"
}
key() { tm send-keys -t "$session" "$@"; }
# The packet list's status line names no packet; the conference list's names
# it until " Compressing" covers it while the packet is closed.
in_packet_list() { row_has 25 "Tarnwick v1.0" && ! row_has 25 "Packet:" && ! row_has 25 "Compressing"; }
in_list() { row_has 25 "Packet: TEST.QWK"; }
# Header row 1 reads "N of M" from column 61; row 2 names the author.
showing() { row_has 1 " $1 of $2 " && row_has 2 "$3"; }
