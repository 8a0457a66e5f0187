#!/usr/bin/env bash
# The README's install and package recipe builds the programs only: its
# configure line, run as written into a temporary build tree, gives no test
# executable to build before `cmake --install` and `cpack`.
# Usage: readme_recipe_test.sh SOURCE_DIR
set -u
source=${1:?usage: readme_recipe_test.sh SOURCE_DIR}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The configure line of the "## Install" section.
line=$(awk '/^## Install/{on=1; next} /^## /{on=0} on && /^ +cmake -S /{print; exit}' "$source/README.md")
[ -n "$line" ] || fail "no configure line in the README's Install section"
echo "$line" | grep -q -- "-DTW_BUILD_TESTS=OFF" || fail "the install recipe builds the tests: $line"
# Run as written, with the source and build trees of this test.
read -r -a words <<<"$line"
args=()
for ((i = 0; i < ${#words[@]}; i++)); do
  case ${words[i]} in
    cmake) ;;
    -S) args+=(-S "$source"); i=$((i + 1)) ;;
    -B) args+=(-B "$build"); i=$((i + 1)) ;;
    \#*) break ;;
    *) args+=("${words[i]}") ;;
  esac
done
cmake "${args[@]}" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; fail "configure"; }
targets=$(cmake --build "$build" --target help 2>/dev/null)
echo "$targets" | grep -q "tarnwick" || fail "no tarnwick target"
if echo "$targets" | grep -q "_test"; then fail "test executables would be built"; fi
# The text says so.
awk '/^## Install/{on=1; next} /^## /{on=0} on' "$source/README.md" | grep -qi "without the tests" ||
  fail "the Install section does not say the tests are left out"
echo "ok the install recipe builds the programs only"
