#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UB checks on)
# and runs each for a bounded time. Crashing inputs are kept under
# build-fuzz/crashes/; add them to the tests as regression cases.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]    (default 15)
# Each target starts from fuzz/corpus/<target> when present; TW_FUZZ_MERGE=1
# merges what a run found into it (for long runs made by hand).
# TW_FUZZ_BUILD names the build directory (default build-fuzz).
set -euo pipefail

seconds=${1:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TW_FUZZ_BUILD:-$root/build-fuzz}
targets=(fuzz_archive_unpack fuzz_control_file fuzz_message_file fuzz_bookmark fuzz_attachment_lists fuzz_board_extensions
         fuzz_reply_file fuzz_reply_text fuzz_user_lists fuzz_waiting_rep)

# libFuzzer and the sanitizer runtimes come with clang's runtime package.
if ! command -v clang++ >/dev/null 2>&1 ||
   ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing clang and its runtime libraries"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTW_FUZZ=ON -DTW_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}" qwkbuild

# Seeds: a real packet as a ZIP and loose, and its files for the readers.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_archive_unpack,fuzz_control_file,fuzz_message_file,fuzz_bookmark,fuzz_attachment_lists,fuzz_board_extensions,fuzz_reply_file,fuzz_reply_text,fuzz_user_lists,fuzz_waiting_rep}
"$build/tools/qwkbuild" "$root/tests/qwk/packets/small.txt" "$seeds/fuzz_archive_unpack/small.zip" >/dev/null
"$build/tools/qwkbuild" --dir "$root/tests/qwk/packets/small.txt" "$seeds/loose" >/dev/null
(cd "$seeds/loose" && tar czf "$seeds/fuzz_archive_unpack/small.tgz" control.dat DOOR.ID)
cp "$seeds/loose/control.dat" "$seeds/fuzz_control_file/"
cat "$seeds/loose/007.ndx" "$seeds/loose/messages.dat" >"$seeds/fuzz_message_file/small"
cp "$seeds/loose/attached.lst" "$seeds/fuzz_attachment_lists/" 2>/dev/null || true
printf '12345678,REPORT.TXT\r\n,\r\n../x,..\\y\r\n' >"$seeds/fuzz_attachment_lists/xref"
"$build/tools/qwkbuild" --dir "$root/tests/qwk/packets/todays_board.txt" "$seeds/today" >/dev/null
{ cat "$seeds/today/HEADERS.DAT" "$seeds/today/TOREADER.EXT"; printf '\0'; tail -c +257 "$seeds/today/messages.dat"; } \
  >"$seeds/fuzz_board_extensions/today"
# A demo board's REP message file, and a reply as an editor leaves it.
"$build/tools/qwkbuild" --dir "$root/demo/riverbank_rep.txt" "$seeds/rep" >/dev/null 2>&1 || true
for f in "$seeds"/rep/*.msg "$seeds"/rep/*.MSG; do if [ -f "$f" ]; then cp "$f" "$seeds/fuzz_reply_file/"; fi; done
printf 'AB> quoted\r\nMy answer #TO#.\r\n---\r\n\xfe TLX v1 tag\r\n\x1a' >"$seeds/fuzz_reply_text/edited"

# The reply file target syncs every reply it stores, as the program does; in
# memory (tmpfs) that costs nothing, on a disk it would slow the run 60-fold.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$build/crashes"
  echo "== $t (${seconds}s)"
  # The committed corpus of earlier long runs is read as seeds; new inputs
  # go to the build's own corpus.
  kept=()
  if [ -d "$root/fuzz/corpus/$t" ]; then kept=("$root/fuzz/corpus/$t"); fi
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$build/crashes/$t-" "$corpus" "$seeds/$t" "${kept[@]}" >"$build/$t.log" 2>&1; then
    echo "$t found a problem; see $build/$t.log and $build/crashes/"
    tail -n 40 "$build/$t.log"
    status=1
  else
    grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$build/$t.log" | tail -n 1 || true
    # TW_FUZZ_MERGE=1 after a long run: what it found that adds coverage
    # joins the committed corpus, trimmed by libFuzzer's merge.
    if [ "${TW_FUZZ_MERGE:-0}" = 1 ]; then
      mkdir -p "$root/fuzz/corpus/$t"
      "$build/fuzz/$t" -merge=1 -timeout=20 -rss_limit_mb=2048 "$root/fuzz/corpus/$t" "$corpus" "$seeds/$t" \
        >"$build/$t.merge.log" 2>&1 || echo "$t: the merge failed; see $build/$t.merge.log"
      echo "$t: $(ls "$root/fuzz/corpus/$t" | wc -l) inputs in fuzz/corpus/$t"
    fi
  fi
done
exit $status
