#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build and run; with --test also those the
# tests and benchmarks need.
set -euo pipefail
GAME_PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libx11-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libopenal-dev libopenal1
  libogg-dev libvorbis-dev
  zlib1g-dev
  libcurl4-openssl-dev libssl-dev openssl
  libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core
  fonts-urw-base35
  xvfb xauth
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  mesa-utils x11-utils xdotool imagemagick clang-format
  clang libclang-rt-14-dev python3
)
packages=("${GAME_PACKAGES[@]}")
if [ "${1:-}" = "--test" ]; then
  packages+=("${TEST_PACKAGES[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # Without a terminal of its own, dpkg stays in the caller's process group and session, where a
  # signal to the group (scripts/run.sh stopped) reaches it.
  apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
fi
