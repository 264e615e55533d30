#!/usr/bin/env bash
# Installs the built package into a fresh, minimal Debian 12 (debootstrap, no container) and
# starts `corvane` there on the offscreen platform. Needs root and Debian's package mirror;
# takes a few minutes, so it is a release check, not part of the test command.
#   bash scripts/check-package-chroot.sh [CHROOT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/corvane-chroot}
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
(cd build && cpack -G DEB >/dev/null)
cp build/corvane_*.deb "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" bash -c '
  set -e
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/corvane_*.deb >/dev/null
  command -v corvane
  cd /tmp && rm -rf h && mkdir h
  HOME=/tmp/h QT_QPA_PLATFORM=offscreen timeout 5 corvane || [ $? -eq 124 ]
  grep -q "^Text10=two" /tmp/h/.config/Quillory/Corvane.ini
  echo "corvane installed and started in a fresh Debian 12"'
