#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test the game.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libopenal-dev libopenal1
  libogg-dev libvorbis-dev
  zlib1g-dev
  libcurl4-openssl-dev libssl-dev openssl
  libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core
  fonts-urw-base35
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
