#!/bin/sh
# Builds the Debian source package of debian/ as a distribution would, from
# a copy of the tree's files (those git knows and those it would add), in a
# folder of its own: apt-get build-dep, dpkg-buildpackage -us -uc -b (which
# builds the Linux program and runs its tests), lintian on the result, then
# the package's autopkgtest on this machine (the null testbed), after which
# the package is removed again. One line per check, "ok: ..." or
# "FAILED: ...", and the last line "N passed, N failed"; the status is not 0
# when any check failed. Needs root and Debian's dpkg-dev, debhelper,
# lintian and autopkgtest (scripts/setup.sh installs them).
set -u
cd "$(dirname "$0")/.."
top=$(pwd)
work=$(mktemp -d /tmp/quendral-source-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# check WHAT COMMAND...: one line for the command's outcome; its output is
# shown when it fails.
check() {
  what=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED (status $?): $what"
    cat "$work/out"
    failed=$((failed + 1))
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

src="$work/quendral"
mkdir "$src"
(git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$src") ||
  { echo "FAILED: copying the tree"; failed=1; finish; }

export DEBIAN_FRONTEND=noninteractive
check "apt-get build-dep ./" sh -c "cd '$src' && apt-get -o DPkg::Lock::Timeout=600 build-dep -y ./"
check "dpkg-buildpackage -us -uc -b" \
  sh -c "cd '$src' && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b"
changes=$(ls "$work"/quendral_*.changes 2>/dev/null)
[ -n "$changes" ] || { echo "FAILED: dpkg-buildpackage made no .changes"; failed=$((failed + 1)); finish; }

# The package's version is the program's: the build took it from the same
# debian/changelog.
deb=$(ls "$work"/quendral_*_"$(dpkg --print-architecture)".deb)
version=$(dpkg-deb -f "$deb" Version)
check "the package's version $version is the program's" \
  sh -c "dpkg-deb --fsys-tarfile '$deb' | tar -xOf - ./usr/bin/quendral > '$work/installed' &&
         chmod +x '$work/installed' && '$work/installed' --version | tr -d '\r' | grep -qx 'quendral ${version%-*}'"

# lintian: no error and no warning (information and overridden tags may
# stay).
lint() {
  lintian --tag-display-limit 0 "$changes" >"$work/lintian" 2>&1
  rc=$?
  cat "$work/lintian"
  ! grep -E '^[EW]: ' "$work/lintian" && [ "$rc" -eq 0 ]
}
check "lintian finds no error or warning" lint

# autopkgtest installs the package: nothing of an earlier one may be there,
# and it is removed afterwards, whatever happened.
if dpkg -s quendral >/dev/null 2>&1; then
  echo "FAILED: a quendral package is installed already; remove it with dpkg -r quendral"
  failed=$((failed + 1))
  finish
fi
check "autopkgtest of debian/tests" autopkgtest "$changes" "$src/" -- null
dpkg -r quendral >/dev/null 2>&1
check "the package is removed again" sh -c "! dpkg -s quendral >/dev/null 2>&1"
finish
