#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs what was installed:
# both programs, their manual pages and the README in their places, the
# installed tarnwick's --version, and tarnwick-config beside it.
# Usage: install_test.sh BUILD_DIR
set -u
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in bin/tarnwick bin/tarnwick-config share/man/man1/tarnwick.1 \
         share/man/man1/tarnwick-config.1 share/doc/tarnwick/README.md; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/bin/tarnwick-config" ] || fail "tarnwick-config not executable"
[ "$("$prefix/bin/tarnwick" --version </dev/null)" = "Tarnwick 1.0" ] || fail "installed tarnwick --version"
[ "$("$prefix/bin/tarnwick-config" --version </dev/null)" = "tarnwick-config 1.0" ] ||
  fail "installed tarnwick-config --version"
# The manual page names every environment variable the program reads.
for v in TARNWICK_DRIVE_ TARNWICK_PRINTER TARNWICK_NOMOUSE TARNWICK_EDITOR_CHARSET XDG_CONFIG_HOME; do
  grep -q "$v" "$prefix/share/man/man1/tarnwick.1" || fail "tarnwick.1 does not mention $v"
done
echo "ok installed into a temporary prefix"
