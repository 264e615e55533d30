#!/usr/bin/env bash
# Installs the Debian packages Corvane needs that are missing. "build" installs what the
# program needs to build and run; "test" adds what the tests and benchmarks use.
set -euo pipefail
what=${1:-build}
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          zlib1g-dev libxcb1-dev fonts-liberation xdg-utils)
if [ "$what" = test ]; then
  packages+=(libqt6test6 xvfb xdotool xclip x11-utils imagemagick tesseract-ocr ripgrep grep clang
             libclang-rt-14-dev python3 util-linux lintian dpkg-dev parallel
             dbus dbus-bin at-spi2-core python3-pyatspi)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
lo_missing=0
if [ "$what" = test ] && ! dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null \
    | grep -q 'install ok installed'; then
  lo_missing=1
fi
[ ${#missing[@]} -eq 0 ] && [ $lo_missing -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq "${missing[@]}"
fi
if [ $lo_missing -eq 1 ]; then
  # The spreadsheet checks only need Calc's converter, not the whole office suite.
  $sudo apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi
