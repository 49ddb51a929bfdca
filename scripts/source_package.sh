#!/bin/sh
# Builds the Debian package as a distribution would, from the upstream
# release of the tree (scripts/release.sh, of the files git knows as they
# stand now), in a folder of its own: apt-get build-dep, dpkg-buildpackage
# -us -uc (the source package and the binary one, which builds the Linux
# program and runs its tests) as an unprivileged user, as build daemons
# build; that every test of the build and of autopkgtest ran; lintian on
# the result (-EvIL +pedantic); the package's autopkgtest on this machine
# (the null testbed), run as doc/building.md says, after which the package
# is removed again; then a nocheck build, which builds no test. One line
# per check, "ok: ..." or "FAILED:
# ...", and the last line "N passed, N failed"; the status is not 0 when any
# check failed. Needs root (for build-dep and autopkgtest) and Debian's
# dpkg-dev, debhelper, lintian and autopkgtest (scripts/setup.sh installs
# them).
# The checks are functions that `check` calls by name.
# shellcheck disable=SC2317
set -eu
cd "$(dirname "$0")/.." || exit 1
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

version=$(cat VERSION)
# The tracked files as they stand now, as a commit of their own that
# changes nothing in the tree.
commit=$(git stash create)
scripts/release.sh "$work" "${commit:-HEAD}" >/dev/null ||
  { echo "FAILED: making the upstream tarball"; failed=1; finish; }
src="$work/quendral-$version"
tar -xzf "$work/quendral-$version.tar.gz" -C "$work" ||
  { echo "FAILED: unpacking the upstream tarball"; failed=1; finish; }

# The build as an unprivileged user, as build daemons build
# (Rules-Requires-Root: no).
NOBODY=65534
as_builder() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups env HOME="$work" "$@"
  else
    "$@"
  fi
}
[ "$(id -u)" -ne 0 ] || chown -R $NOBODY:$NOBODY "$work"

# What the package's tests call, beyond what every Debian system has, is
# in Build-Depends (a build in a clean chroot would fail without it); a
# tool that is not Multi-Arch: foreign is asked of the build machine
# (:native), as a cross build needs it.
build_depends() {
  for tool in acl cmake pandoc python3:native strace:native mount libgtest-dev; do
    grep -Eq "^ +$tool( |,|$)|Build-Depends:.* $tool( |,|$)" "$src/debian/control" ||
      { echo "debian/control does not list $tool"; return 1; }
  done
}
check "Build-Depends lists every tool the build and its tests call" build_depends

export DEBIAN_FRONTEND=noninteractive
check "apt-get build-dep ./" sh -c "cd '$src' && apt-get -o DPkg::Lock::Timeout=600 build-dep -y ./"
check "dpkg-buildpackage -us -uc, as an unprivileged user" \
  as_builder sh -c "cd '$src' && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc > '$work/build.log' 2>&1 || { tail -n 60 '$work/build.log'; exit 1; }"
changes=$(ls "$work"/quendral_*_"$(dpkg --print-architecture)".changes 2>/dev/null || true)
[ -n "$changes" ] || { echo "FAILED: dpkg-buildpackage made no .changes"; failed=$((failed + 1)); finish; }
check "the source package is made from the upstream tarball" \
  sh -c "ls '$work'/quendral_*.dsc && grep -q 'quendral_$version.orig.tar.gz' '$work'/quendral_*.dsc"
# Each test of the package build ran: every label's tests, the
# transcripts of the README and the guide among them.
ran() {
  grep -qE "Test +#[0-9]+: [A-Za-z0-9]+\.[A-Za-z0-9]+ .* Passed" "$work/build.log" ||
    { echo "no unit test passed"; return 1; }
  for test in readme_native guide_native e2e_run e2e_faults e2e_inplace; do
    grep -qE "Test +#[0-9]+: $test .* Passed" "$work/build.log" || { echo "$test did not pass"; return 1; }
  done
}
check "the package build ran the unit, end-to-end and documentation tests" ran

# The package's version is the program's: the build took it from the same
# debian/changelog.
deb=$(ls "$work"/quendral_*_"$(dpkg --print-architecture)".deb || true)
version=$(dpkg-deb -f "$deb" Version || true)
check "the package's version $version is the program's" \
  sh -c "dpkg-deb --fsys-tarfile '$deb' | tar -xOf - ./usr/bin/quendral > '$work/installed' &&
         chmod +x '$work/installed' && '$work/installed' --version | tr -d '\r' | grep -qx 'quendral ${version%-*}'"

# lintian: no error and no warning (information, pedantic and overridden
# tags may stay).
lint() {
  as_builder lintian -EvIL +pedantic --tag-display-limit 0 "$changes" >"$work/lintian" 2>&1
  rc=$?
  cat "$work/lintian"
  ! grep -E '^[EW]: ' "$work/lintian" && [ "$rc" -eq 0 ]
}
check "lintian finds no error or warning" lint

# Hardened as the cpack package is (hardening-check of devscripts; the
# control-flow marks are not asked of the program: the linker keeps them
# only where every object has them, and this Debian's C library start
# files have none).
hardened() {
  dpkg-deb -x "$deb" "$work/unpacked" && hardening-check --nocfprotection "$work/unpacked/usr/bin/quendral"
}
check "hardening-check passes on the package's program" hardened
# Each C++ unit of the program (its own code: the C run time's parts are C
# and assembly), as its debug symbols name the options it was compiled
# with, has the stack probes and, where this compiler has them, the
# control-flow marks: hardening-check sees neither (a probe shows only in
# a frame larger than a page).
compiled_with() {
  dbgsym=$(ls "$work"/quendral-dbgsym_*_"$(dpkg --print-architecture)".deb) || return 1
  dpkg-deb -x "$dbgsym" "$work/dbgsym" || return 1
  find "$work/dbgsym" -name '*.debug' -exec readelf --debug-dump=info {} + |
    sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p' >"$work/producers"
  [ -s "$work/producers" ] || { echo "no C++ unit in the debug symbols"; return 1; }
  asked=""
  for flag in -fstack-clash-protection -fcf-protection; do
    g++ -Werror "$flag" -x c++ -c /dev/null -o /dev/null 2>/dev/null || continue
    if grep -v -e " ${flag}[= ]" -e " ${flag}\$" "$work/producers"; then
      echo "compiled without $flag: the units above"
      return 1
    fi
    asked="$asked $flag"
  done
  echo "$(wc -l <"$work/producers") C++ units, each compiled with$asked"
}
check "the program's own code is compiled with the stack probes and the control-flow marks" compiled_with

# autopkgtest installs the package: nothing of an earlier one may be there,
# and it is removed afterwards, whatever happened.
if dpkg -s quendral >/dev/null 2>&1; then
  echo "FAILED: a quendral package is installed already; remove it with dpkg -r quendral"
  failed=$((failed + 1))
  finish
fi
# The command of doc/building.md, from the source tree after the build: the
# .changes names the source package and the binary one.
autotest() {
  (cd "$src" && autopkgtest "../$(basename "$changes")" -- null) >"$work/autopkgtest" 2>&1
  rc=$?
  cat "$work/autopkgtest"
  [ "$rc" -eq 0 ] || return 1
  # Every test of debian/tests/control ran and passed.
  sed -n 's/^Tests: *//p' "$src/debian/tests/control" | while read -r test; do
    grep -qE "^$test +PASS" "$work/autopkgtest" || { echo "$test did not pass"; exit 1; }
  done
}
check "autopkgtest of debian/tests, each of its tests" autotest
dpkg -r quendral >/dev/null 2>&1
check "the package is removed again" sh -c "! dpkg -s quendral >/dev/null 2>&1"

# The nocheck build: no test is built, none runs.
nocheck() {
  as_builder sh -c "cd '$src' && DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS='nocheck parallel=$(nproc)' dpkg-buildpackage -us -uc -b > '$work/nocheck.log' 2>&1" ||
    { tail -n 40 "$work/nocheck.log"; return 1; }
  ! grep -E "unit_tests|gtest|Start +[0-9]+:" "$work/nocheck.log"
}
check "a nocheck build builds no test" nocheck
finish
