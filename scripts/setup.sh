#!/bin/sh
# Installs what building and testing QUENDRAL needs, where it is missing
# (Debian packages; run as root).
set -e
need=""
have() { command -v "$1" >/dev/null 2>&1; }
pkg() { dpkg -s "$1" >/dev/null 2>&1 || need="$need $1"; }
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
# node and npm run DOSBox-X (an npm package) for the DOS program's CPU test;
# a node and npm already on PATH are used as they are.
have node || pkg nodejs
have npm || pkg npm
for extra in "$@"; do pkg "$extra"; done
if [ -n "$need" ]; then
  echo "setup: installing$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $need
fi
