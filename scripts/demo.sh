#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick and a demo home (settings and the
# packets of four boards, one with a REP packet waiting), and starts the
# program on it. Everything stays inside the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

build=${TW_BUILD_DIR:-build-demo}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarnwick demo_home

home=$(cd "$build/demo-home" && pwd)
# Fresh settings each time, pointing at the demo's own folders; the work
# directory lives on drive C:, mapped into the demo home as well.
printf 'QWKDIR=%s/qwk\r\nREPLYDIR=%s/rep\r\nWORKDRIVE=C:\r\n' \
  "$home" "$home" >"$home/tarnwick.cfg"

if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "The demo home is ready in $home; start it in a terminal with:"
  echo "  TARNWICK=$home TARNWICK_DRIVE_C=$home/drive-c $build/tarnwick"
  exit 0
fi
export TARNWICK="$home" TARNWICK_DRIVE_C="$home/drive-c"
exec "$build/tarnwick"
