#!/usr/bin/env bash
# Times opening packets of many members: a small packet (100 messages in 5
# conferences) with N one-line bulletin files beside it, opened in the real
# program in a tmux terminal by bench_open.sh, with `unzip -o -qq` of the
# same packet beside it. Unpacking should grow with N, not with N squared.
#
# Usage: scripts/bench_members.sh [N...]    (default 5000 19000)
# TW_BENCH_ROUNDS sets the rounds of each (default 3; the medians are shown).
# TW_BENCH_BUILD names the release build directory (default build-bench).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
counts=("$@")
((${#counts[@]})) || counts=(5000 19000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in "${counts[@]}"; do
  {
    echo "generate 100 messages in 5 conferences seed 7"
    for ((i = 1; i <= n; i++)); do
      printf 'file BLT-%d\nBulletin %d\n.\n' "$i" "$i"
    done
  } >"$work/members-$n.txt"
  echo "== $n bulletin files"
  TW_BENCH_DESCRIPTION="$work/members-$n.txt" TW_BENCH_LABEL="$n bulletins" "$here/bench_open.sh" 100 "${TW_BENCH_ROUNDS:-3}"
done
