#!/bin/sh
# Installs what building and testing QUENDRAL needs, where it is missing
# (Debian packages; run as root).
set -e
need=""
have() { command -v "$1" >/dev/null 2>&1; }
pkg() { dpkg -s "$1" >/dev/null 2>&1 || need="$need $1"; }
# The machine may be shared: wait for another install to finish.
apt_get() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }
pkg cmake
pkg g++
pkg make
pkg binutils
pkg libgtest-dev
pkg python3
pkg util-linux
pkg mount
pkg dosbox
pkg zip
pkg dpkg-dev
pkg lintian
pkg man-db
pkg file
# The Windows builds and Wine to test them.
pkg g++-mingw-w64-x86-64
pkg g++-mingw-w64-i686
pkg wine
pkg wine64
for extra in "$@"; do pkg "$extra"; done
export DEBIAN_FRONTEND=noninteractive
# The 32-bit Windows build runs under Wine's 32-bit loader, a package of the
# i386 architecture. Where it cannot be had, the 32-bit tests say so and are
# skipped.
if [ "$(dpkg --print-architecture)" = amd64 ] && ! dpkg -s wine32:i386 >/dev/null 2>&1; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt_get update -qq
  fi
  need="$need wine32:i386"
fi
if [ -n "$need" ]; then
  echo "setup: installing$need"
  apt_get update -qq
  if ! apt_get install -y -qq --no-install-recommends $need; then
    case "$need" in
      *wine32:i386*)
        echo "setup: wine32:i386 cannot be installed; the 32-bit Windows tests will be skipped"
        need=$(echo "$need" | sed 's/ wine32:i386//')
        apt_get install -y -qq --no-install-recommends $need ;;
      *) exit 1 ;;
    esac
  fi
fi
