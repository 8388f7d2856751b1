#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with. Safe to run again.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
      nlohmann-json3-dev libssl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      fonts-noto-core fonts-thai-tlwg python3
      libcpp-httplib-dev libsodium-dev libsqlite3-dev libpq-dev postgresql chromium chromium-driver)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
