#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and be tested.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl1-mesa-dev
  libfreetype-dev fonts-dejavu-core libpng-dev zlib1g-dev
  libopenal-dev libalut-dev libvorbis-dev libasound2-dev libx11-dev
  libgtest-dev
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(xvfb xauth xfonts-base libxdamage1 iproute2 nftables jwm xdotool wmctrl x11-utils imagemagick sox libsox-fmt-all vorbis-tools curl tesseract-ocr tesseract-ocr-eng python3 clang libclang-rt-14-dev)
elif [ "${1:-}" = "--play" ]; then
  packages+=(xvfb xauth xfonts-base curl)
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
