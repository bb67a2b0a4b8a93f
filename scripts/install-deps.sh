#!/usr/bin/env bash
# Installs the Debian 12 packages that Marbotane needs and that are missing.
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
mode="${1:-test}"
packages=(cmake g++ make pkg-config ccache
  qt6-base-dev libgl1-mesa-dev libsqlite3-dev libfreeimage-dev libturbojpeg0-dev
  libxml2-dev libexpat1-dev libxslt1-dev libhunspell-dev libfontconfig-dev hunspell-en-us hunspell-fr qt6-translations-l10n xdg-utils libxcb1-dev
  xvfb xauth fonts-liberation2 fop)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libimage-exiftool-perl exiv2 libexiv2-dev
    libjpeg-turbo-progs sqlite3 imagemagick libxml2-utils)
fi
# The trash's tests mount camera cards (FAT, exFAT) with the user-space drivers: containers'
# kernels often lack the FAT ones.
if [ "$mode" = test ]; then
  packages+=(dosfstools fusefat exfatprogs exfat-fuse)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
