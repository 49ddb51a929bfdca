#!/bin/sh
# Installs what building and testing QUENDRAL needs, where it is missing
# (Debian packages; run as root). Names given as arguments are installed as
# well. One line says what is installed; the package manager's output goes
# to the log (scripts/steps.sh) and is shown only when it fails.
set -eu
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh
need=""
have() { command -v "$1" >/dev/null 2>&1; }
pkg() { dpkg -s "$1" >/dev/null 2>&1 || need="$need $1"; }
# The machine may be shared: wait for another install to finish.
apt_get() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }
# --native: only what the Linux program needs (a compiler, cmake, make and
# python3 for the build's scripts), for scripts/example.sh.
native=""
if [ "${1:-}" = "--native" ]; then
  native=yes
  shift
fi
pkg cmake
pkg g++
pkg make
pkg binutils
pkg python3
if [ -n "$native" ]; then
  if [ -z "$need" ]; then
    echo "setup: the Debian packages needed are installed"
    exit 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  step "setup: updating the package lists" apt_get update
  # shellcheck disable=SC2086
  step "setup: installing$need" apt_get install -y --no-install-recommends $need
  exit 0
fi
pkg libgtest-dev
pkg pandoc
pkg clang-format
pkg groff-base
pkg util-linux
pkg mount
# setfacl, getfacl, setcap and getcap, for the edit in place's cases.
pkg acl
pkg libcap2-bin
pkg dosbox
pkg zip
pkg dpkg-dev
pkg lintian
# hardening-check, for the packaged program.
pkg devscripts
pkg man-db
pkg file
# node and npm run DOSBox-X (an npm package) for the DOS program's CPU test;
# a node and npm already on PATH are used as they are.
have node || pkg nodejs
have npm || pkg npm
# The Windows builds and Wine to test them.
pkg g++-mingw-w64-x86-64
pkg g++-mingw-w64-i686
pkg wine
pkg wine64
# The Linux program for the other Debian architectures (scripts/cross.sh):
# Debian's cross compilers, and qemu-user to run what they make.
# The release architectures of cmake/architectures.txt.
triplets=$(awk '!/^#/ && $4 == "release" { print $2 }' cmake/architectures.txt)
for triplet in $triplets; do
  pkg "g++-$triplet"
done
pkg qemu-user
# The source package, built and tried as a distribution does
# (scripts/source_package.sh).
pkg debhelper
pkg autopkgtest
# Faults of the host calls in the end-to-end table (strace's injection).
pkg strace
# The lint of the scripts (tests/lint_test.sh).
pkg shellcheck
pkg pyflakes3
for extra in "$@"; do pkg "$extra"; done
export DEBIAN_FRONTEND=noninteractive
# The 32-bit Windows build runs under Wine's 32-bit loader, a package of the
# i386 architecture. Where it cannot be had, the 32-bit Windows tests say so
# and are skipped.
wine32=""
if [ "$(dpkg --print-architecture)" = amd64 ] && ! dpkg -s wine32:i386 >/dev/null 2>&1; then
  wine32="wine32:i386"
fi
if [ -z "$need" ] && [ -z "$wine32" ]; then
  echo "setup: the Debian packages needed are installed"
  exit 0
fi
added_i386=""
if [ -n "$wine32" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "setup: adding the i386 architecture for Wine's 32-bit loader" dpkg --add-architecture i386
  added_i386=yes
fi
if [ -n "$added_i386" ] && ! quietly apt_get update; then
  # The mirror has no i386 packages: without them, only the 32-bit Windows
  # tests are skipped.
  echo "setup: no i386 package lists here; the 32-bit Windows tests will be skipped"
  dpkg --remove-architecture i386
  wine32=""
fi
step "setup: updating the package lists" apt_get update
if [ -n "$need" ]; then
  # shellcheck disable=SC2086
  step "setup: installing$need" apt_get install -y --no-install-recommends $need
fi
if [ -n "$wine32" ]; then
  echo "setup: installing $wine32"
  quietly apt_get install -y --no-install-recommends "$wine32" ||
    echo "setup: $wine32 cannot be installed here; the 32-bit Windows tests will be skipped"
fi
