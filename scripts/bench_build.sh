# Sourced by the bench scripts: sets root and build (TW_BENCH_BUILD, default
# build-bench) and builds the given targets in a release build without tests.
# Usage: . scripts/bench_build.sh TARGET...
# tw_bench_configure SOURCE BUILD configures another tree the same way.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TW_BENCH_BUILD:-$root/build-bench}
# One generator for every bench script: Ninja when it is there, unless the
# build tree was already made with another (CMake refuses to switch).
tw_bench_configure() {
  local generator=()
  if [ ! -f "$2/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S "$1" -B "$2" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF >/dev/null
}
tw_bench_configure "$root" "$build"
cmake --build "$build" -j2 --target "$@" >/dev/null
