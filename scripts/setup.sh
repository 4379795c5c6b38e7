#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need, and nothing else
# (openssl: the server benchmark's reference figure; xdg-utils: the host opens links with
# xdg-open). Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev
  libbox2d-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  nlohmann-json3-dev libsqlite3-dev libpq-dev libcpp-httplib-dev libboost1.81-dev
  librsvg2-bin fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql haproxy
  xdg-utils
  libegl1 libegl-mesa0 libgl1-mesa-dri  # headless pictures: OpenGL without a display
  xvfb xauth                            # window tests on a virtual display
  python3 python3-prometheus-client desktop-file-utils dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
