#!/bin/sh
# Installs what building and testing QUENDRAL needs, where it is missing
# (Debian packages; run as root). Names given as arguments are installed as
# well. One line says what is installed; the package manager's output goes
# to the log (scripts/steps.sh) and is shown only when it fails.
set -e
cd "$(dirname "$0")/.."
. scripts/steps.sh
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
# node and npm run DOSBox-X (an npm package) for the DOS program's CPU test;
# a node and npm already on PATH are used as they are.
have node || pkg nodejs
have npm || pkg npm
for extra in "$@"; do pkg "$extra"; done
export DEBIAN_FRONTEND=noninteractive
if [ -z "$need" ]; then
  echo "setup: the Debian packages needed are installed"
  exit 0
fi
step "setup: updating the package lists" apt_get update
# shellcheck disable=SC2086
step "setup: installing$need" apt_get install -y --no-install-recommends $need
