#!/bin/sh
# Installs what building and testing QUENDRAL needs, where it is missing
# (Debian packages; run as root). Names given as arguments are installed as
# well. One line says what is installed; the package manager's output goes
# to the log (scripts/steps.sh) and is shown only when it fails.
set -e
cd "$(dirname "$0")/.."
. scripts/steps.sh
need=""
pkg() { dpkg -s "$1" >/dev/null 2>&1 || need="$need $1"; }
# One package a line.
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
for extra in "$@"; do pkg "$extra"; done
if [ -z "$need" ]; then
  echo "setup: the Debian packages needed are installed"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
apt() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }
step "setup: updating the package lists" apt update
# shellcheck disable=SC2086
step "setup: installing$need" apt install -y --no-install-recommends $need
