#!/bin/sh
# Sets up, builds from nothing and runs every test suite: the release build's
# tests (every program, manual and package built, or the configuration
# fails), a second build compared byte for byte with the first, the Linux
# program for nine other architectures under qemu-user, the Debian source
# package built, linted and tried with autopkgtest, the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then
# every fuzz target for a bounded time (FUZZ_SECONDS, default 60; see
# doc/development.md and fuzz/run.sh). One line per step; the output of the package manager, the
# builds and the suites is in build-logs/test.log, and a suite's own output
# is shown when it fails. Ends with a summary of every suite that ran, its
# tests passed and failed, and a last line "N passed, N failed"; the status
# is not 0 when anything failed.
set -eu
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh
jobs=$(nproc)
summary=""
all_passed=0
all_failed=0

show_summary() {
  echo "Summary (log: $QUENDRAL_LOG):"
  printf '%s' "$summary"
  echo "$all_passed passed, $all_failed failed"
}
# A step that fails (a build) still ends with the summary of what ran.
STEP_FAILED=show_summary

# record NAME PASSED FAILED [NOTE]: one suite's line of the summary.
record() {
  summary="$summary$(printf '  %-24s %4d passed, %d failed%s' "$1" "$2" "$3" "${4:-}")
"
  all_passed=$((all_passed + $2))
  all_failed=$((all_failed + $3))
}

# suite NAME COMMAND [ARGS...]: a suite, which ends, as each does, with the
# line "N passed, N failed"; its output is shown when it fails, and the
# skipped count and each architecture's line go into the summary.
suite() {
  name=$1
  shift
  echo "test: $name"
  rc=0
  quietly "$@" || rc=$?
  last=$(tail -n 1 "$STEP_OUT")
  passed=0
  failed=0
  note=""
  # The last line's words: N passed, N failed.
  # shellcheck disable=SC2086 # the line is split into its words on purpose
  case "$last" in
    *" passed, "*" failed") set -- $last; passed=$1; failed=$3 ;;
  esac
  skipped=$(sed -n 's/^skipped: //p' "$STEP_OUT" | tail -n 1)
  [ -z "$skipped" ] || note=", $skipped skipped"
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; note="$note; status $rc"; fi
  if [ "$failed" -ne 0 ]; then
    echo "--- $name failed; its output:"
    cat "$STEP_OUT"
  else
    grep '^cross ' "$STEP_OUT" | sed 's/^/  /' || true
  fi
  record "$name" "$passed" "$failed" "$note"
}

scripts/setup.sh
rm -rf build build-asan build-fuzz
# Both builds of the release take their dates from the source itself (the
# date of debian/changelog's top entry), with no SOURCE_DATE_EPOCH set, as a
# builder's would be: they are compared byte for byte.
unset SOURCE_DATE_EPOCH
# Every program, manual and package must be built: nothing is skipped here.
step "build: configuring the release build in build/" \
  cmake -S . -B build -DQUENDRAL_REQUIRE_ALL=ON -DQUENDRAL_WERROR=ON
step "build: compiling the release build" cmake --build build -j"$jobs"
suite "ctest release" scripts/ctest_suite.sh build
suite "reproducible build" scripts/reproducible.sh build
# The Linux program for the nine other release architectures, tested under
# qemu-user; then the source package, built, linted and tried.
suite "other architectures" scripts/cross.sh
suite "source package" scripts/source_package.sh
step "build: configuring the sanitizer build in build-asan/" \
  cmake -S . -B build-asan -DQUENDRAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUENDRAL_WERROR=ON
step "build: compiling the sanitizer build" cmake --build build-asan -j"$jobs"
suite "ctest sanitizer" scripts/ctest_suite.sh build-asan

# The fuzz targets are built with clang, apart from the builds above.
scripts/setup.sh clang libclang-rt-dev
suite "fuzz targets" env FUZZ_SECONDS="${FUZZ_SECONDS:-60}" FUZZ_BUILD=build-fuzz fuzz/run.sh

show_summary
[ "$all_failed" -eq 0 ]
