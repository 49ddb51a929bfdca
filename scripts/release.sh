#!/bin/sh
# Makes the upstream release of the tree as committed: quendral-VERSION.tar.gz
# (VERSION from the file VERSION at the top), whose members are those of
# HEAD under quendral-VERSION/, with the commit's time and no name or time in
# the gzip header, so that the same commit always gives the same bytes; and
# beside it the link quendral_VERSION.orig.tar.gz that dpkg-source looks for.
#
#   scripts/release.sh [DIR [COMMIT]]   (default: the folder above the tree, HEAD)
#
# Prints the tarball's path. Needs git.
set -eu
cd "$(dirname "$0")/.." || exit 1
version=$(cat VERSION)
out=${1:-..}
commit=${2:-HEAD}
mkdir -p "$out"
tarball="$out/quendral-$version.tar.gz"
git archive --format=tar --prefix="quendral-$version/" "$commit" | gzip -9n >"$tarball"
ln -sf "quendral-$version.tar.gz" "$out/quendral_$version.orig.tar.gz"
echo "$tarball"
