#!/usr/bin/env bash
# Builds the Debian package with cpack and lists its files (dpkg-deb -c):
# both programs in /usr/bin, the manual pages, the README, and the shared
# libraries it needs named in Depends; the unpacked tarnwick runs.
# Exits 77 (skipped) when dpkg-deb or cpack is missing.
# Usage: package_test.sh BUILD_DIR
set -u
build=${1:?usage: package_test.sh BUILD_DIR}
for tool in dpkg-deb cpack; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1) ||
  { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$out"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made"
list=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
for f in ./usr/bin/tarnwick ./usr/bin/tarnwick-config ./usr/share/man/man1/tarnwick.1 \
         ./usr/share/man/man1/tarnwick-config.1 ./usr/share/doc/tarnwick/README.md; do
  grep -qE " $f\$" <<<"$list" || fail "$f not in the package: $list"
done
[ "$(dpkg-deb -f "$deb" Package)" = tarnwick ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libncurses" <<<"$depends" || fail "Depends lacks ncurses: $depends"
# Loaded when first used, so named by the build rather than found by shlibdeps.
grep -q "libarchive" <<<"$depends" || fail "Depends lacks libarchive: $depends"
grep -q "libzip" <<<"$depends" || fail "Depends lacks libzip: $depends"
dpkg-deb -x "$deb" "$out/root" || fail "dpkg-deb -x"
[ "$("$out/root/usr/bin/tarnwick" --version </dev/null)" = "Tarnwick 1.0" ] || fail "packaged tarnwick --version"
echo "ok package: $(basename "$deb")"
echo "$list" | awk '{print $6}'
