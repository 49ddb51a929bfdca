#!/bin/sh
# Builds the Debian package in a clean chroot made from the distribution's
# own packages, as a build daemon does: a minimal buildd system (mmdebstrap
# --variant=buildd, the suite of this machine), the package's Build-Depends
# installed from debian/control and nothing else, then dpkg-buildpackage
# -us -uc from the upstream release of the tree as it stands, as an
# unprivileged user, with its tests. A tool that the build or its tests call
# and that Build-Depends does not list fails the build here, though it passes
# on a machine that has the tool. The packages, the debug symbols' among
# them, are copied to DIR.
#
#   scripts/clean_build.sh [DIR]     (default: build-clean/)
#
# Takes a few minutes (the chroot is downloaded anew each time); the test
# command does not run it. Needs root, mmdebstrap and the network to the
# distribution's mirror.
# The hooks are scripts of their own, which mmdebstrap runs with the
# chroot's directory as "$1": their single quotes keep it for them.
# shellcheck disable=SC2016
set -eu
cd "$(dirname "$0")/.." || exit 1
top=$(pwd)
out=${1:-$top/build-clean}
# shellcheck source=/dev/null
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
version=$(cat VERSION)
work=$(mktemp -d /tmp/quendral-clean-build-XXXXXX)
trap 'rm -rf "$work"' EXIT
command -v mmdebstrap >/dev/null || { echo "clean build: mmdebstrap is needed (Debian package mmdebstrap)"; exit 1; }

commit=$(git stash create)
scripts/release.sh "$work/src" "${commit:-HEAD}" >/dev/null
mkdir -p "$out"
echo "clean build: a $suite buildd chroot, then dpkg-buildpackage -us -uc in it"
mmdebstrap --variant=buildd --mode=root --quiet \
  --customize-hook='mkdir -p "$1/build"' \
  --customize-hook="copy-in '$work/src/quendral-$version.tar.gz' /build" \
  --customize-hook='chroot "$1" sh -ec "cd /build && tar -xzf quendral-'"$version"'.tar.gz && ln -s quendral-'"$version"'.tar.gz quendral_'"$version"'.orig.tar.gz && apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get build-dep -q -y ./quendral-'"$version"' && chown -R 65534:65534 /build"' \
  --customize-hook='chroot "$1" setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/build sh -ec "cd /build/quendral-'"$version"' && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc"' \
  --customize-hook="sync-out /build '$work/done'" \
  "$suite" /dev/null
# The packages and the files that describe them, the debug symbols'
# package (quendral-dbgsym) among them.
cp "$work"/done/quendral_* "$work"/done/quendral-dbgsym_* "$out"/
echo "clean build: passed; the packages are in $out"
ls "$out"
