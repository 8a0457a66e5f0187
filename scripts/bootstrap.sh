#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tarnwick need, when
# they are missing. Safe to run again; it installs nothing that is present.
set -euo pipefail

packages=(
  g++ make cmake pkg-config    # compiler and build
  libgtest-dev                 # unit and screen tests
  libncurses-dev               # terminal backend (ncursesw)
  libarchive-dev libzip-dev    # packet unpacking and REP packing
  zlib1g-dev                   # the bookmark deflated when appended in place
  tmux                         # end-to-end tests in a real terminal
  libbenchmark-dev             # benchmarks (scripts/bench.sh)
  unzip                        # fallback for old ZIP methods, benchmark comparison
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
