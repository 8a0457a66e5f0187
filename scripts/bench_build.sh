# Sourced by the bench scripts: sets root and build (TW_BENCH_BUILD, default
# build-bench) and builds the given targets in a release build without tests.
# Usage: . scripts/bench_build.sh TARGET...
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TW_BENCH_BUILD:-$root/build-bench}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "$@" >/dev/null
