#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the hosts need. Runs apt-get when we are
# root; otherwise prints the exact command and stops.
set -euo pipefail

build_pkgs="cmake g++ make pkg-config ccache libpng-dev zlib1g-dev libdeflate-dev libfreetype-dev
  libharfbuzz-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev
  libbenchmark-dev libpixman-1-dev openjdk-17-jdk-headless python3
  fonts-dejavu-core fonts-freefont-ttf fonts-noto-core fonts-wqy-microhei fonts-nanum fonts-noto-cjk espeak-ng
  clang libclang-rt-dev"
desktop_pkgs="libsdl2-dev libsdl2-mixer-dev xvfb xdotool dpkg-dev lintian desktop-file-utils appstream"

pkgs="$build_pkgs $desktop_pkgs"

missing=()
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Please run as root:"
    echo "  apt-get update && $cmd"
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null || true
$cmd
