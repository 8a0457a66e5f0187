# Sourced by the bench scripts: times a key sent to a program in tmux until
# a text shows, from a tmux control-mode client that is handed every byte
# the program writes as it writes it, so the figure carries no polling step.
# Needs a tm function (tmux with the bench's socket) and a session.
#
#   watch_start SESSION      attach the watcher (once, after the session starts)
#   watch_time KEY TEXT      send KEY, print the seconds until TEXT is written
#   watch_stop

watch_start() {
  watch_session=$1
  # The window keeps the size it was made with while the watcher is attached.
  tm set-option -g window-size manual >/dev/null
  coproc WATCH { tm -C attach-session -t "$watch_session" 2>/dev/null; }
  watch_drain
}

# Throws away what the program wrote so far.
watch_drain() {
  local line
  while IFS= read -r -t 0.3 line <&"${WATCH[0]}"; do :; done
}

watch_time() {
  local key=$1 text=$2 line data seen="" start deadline
  watch_drain
  start=$EPOCHREALTIME
  printf 'send-keys -t %s %s\n' "$watch_session" "$key" >&"${WATCH[1]}"
  deadline=$((SECONDS + 120))
  while ((SECONDS < deadline)) && IFS= read -r -t 120 line <&"${WATCH[0]}"; do
    [[ $line == "%output "* ]] || continue
    data=${line#%output * }
    # The text may be split between two pieces of output.
    seen="${seen: -200}$data"
    if [[ $seen == *"$text"* ]]; then
      echo "$EPOCHREALTIME - $start" | bc
      return 0
    fi
  done
  echo "timed out waiting for: $text" >&2
  return 1
}

watch_stop() {
  if [ -n "${WATCH_PID:-}" ]; then
    printf 'detach-client\n' >&"${WATCH[1]}" 2>/dev/null || true
    wait "$WATCH_PID" 2>/dev/null || true
  fi
}
