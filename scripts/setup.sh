#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vellumpad needs.
# Idempotent: when everything is present it only checks and returns.
#   --bench   also what the benchmarks compare against (a peer editor component)
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libpcre2-dev
  libacl1-dev
  acl
  attr
  pkg-config
  clang
  libclang-rt-14-dev
  python3
  qt6-base-dev
  qt6-qpa-plugins
  xvfb
  xauth
  xdotool
  x11-xserver-utils
  imagemagick
  fonts-liberation
  fonts-dejavu-core
  librsvg2-bin
  desktop-file-utils
  appstream
  dpkg-dev
  file
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libqscintilla2-qt6-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
