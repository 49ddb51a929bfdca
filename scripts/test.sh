#!/bin/sh
# Sets up, builds from nothing and runs every test suite: the release build's
# tests (every program, manual and package built, or the configuration
# fails), a second build compared byte for byte with the first, the Linux
# program for five other architectures under qemu-user, the Debian source
# package built, linted and tried with autopkgtest, the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then
# every fuzz target for a bounded time (FUZZ_SECONDS, default 60; see
# doc/development.md and fuzz/run.sh). One line per step; the output of the package manager, the
# builds and the suites is in build-logs/test.log, and a suite's own output
# is shown when it fails. Ends with a summary of every suite that ran, its
# tests passed and failed, and a last line "N passed, N failed"; the status
# is not 0 when anything failed.
set -e
cd "$(dirname "$0")/.."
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

# ctest_suite NAME DIR: the tests of one build; a failed test's output is
# shown at once.
ctest_suite() {
  echo "test: $1 ($2)"
  rc=0
  (cd "$2" && quietly ctest --output-on-failure -j"$jobs") || rc=$?
  lines='^ *[0-9]+/[0-9]+ Test +#[0-9]+: '
  passed=$(grep -cE "$lines.* Passed " "$STEP_OUT" || true)
  skipped=$(grep -cE "$lines.*\*\*\*Skipped" "$STEP_OUT" || true)
  failed_names=$(grep -E "$lines" "$STEP_OUT" | grep -vE ' Passed |\*\*\*Skipped' |
                 sed -E "s|$lines([^ ]+).*|\1|" | tr '\n' ' ' | sed 's/ $//')
  failed=$(printf '%s' "$failed_names" | wc -w)
  # A run that failed without a failed test (no tests found, ctest itself):
  # one failure.
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; failed_names="(ctest: status $rc)"; fi
  note=""
  [ "$skipped" -eq 0 ] || note=", $skipped skipped"
  [ "$failed" -eq 0 ] || note="$note; failed: $failed_names"
  if [ "$failed" -ne 0 ]; then
    # What the failed tests wrote and ctest's summary; the tests that
    # passed are in the log.
    echo "--- $1 failed:"
    grep -vE "^ +Start +[0-9]+: |$lines.* Passed " "$STEP_OUT" || true
  fi
  record "$1" "$passed" "$failed" "$note"
}

fuzz_suite() {
  echo "test: fuzz targets, ${FUZZ_SECONDS:-60} s each"
  rc=0
  FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_BUILD=build-fuzz quietly fuzz/run.sh || rc=$?
  passed=$(grep -c '^fuzz: .* nothing found$' "$STEP_OUT" || true)
  failed=$(grep -c '^fuzz: .* FOUND A FAULT' "$STEP_OUT" || true)
  note=""
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; note="; fuzz/run.sh: status $rc"; fi
  if [ "$failed" -ne 0 ]; then
    echo "--- fuzz targets failed; their output:"
    cat "$STEP_OUT"
  fi
  record "fuzz targets" "$passed" "$failed" "$note"
}

# script_suite NAME SCRIPT: a script that ends with "N passed, N failed";
# its output is shown when it fails.
script_suite() {
  echo "test: $1"
  rc=0
  quietly "$2" || rc=$?
  last=$(tail -n 1 "$STEP_OUT")
  passed=0
  failed=0
  note=""
  # The last line's words: N passed, N failed.
  # shellcheck disable=SC2086
  case "$last" in
    *" passed, "*" failed") set -- "$1" $last; passed=$2; failed=$4 ;;
  esac
  if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; note="; status $rc"; fi
  if [ "$failed" -ne 0 ]; then
    echo "--- $1 failed; its output:"
    cat "$STEP_OUT"
  else
    grep -v ' passed, .* failed$' "$STEP_OUT" | grep '^cross ' | sed 's/^/  /' || true
  fi
  record "$1" "$passed" "$failed" "$note"
}

# repro_suite: a second build of the tree elsewhere, compared file by file
# with build/ (scripts/reproducible.sh).
repro_suite() {
  echo "test: a second build, compared with the first"
  rc=0
  quietly scripts/reproducible.sh build || rc=$?
  same=$(grep -c '^same: ' "$STEP_OUT" || true)
  different=$(grep -c '^DIFFERENT: ' "$STEP_OUT" || true)
  note=""
  if [ "$rc" -ne 0 ] && [ "$different" -eq 0 ]; then different=1; note="; scripts/reproducible.sh: status $rc"; fi
  if [ "$different" -ne 0 ]; then
    echo "--- the second build differs:"
    cat "$STEP_OUT"
  fi
  record "reproducible build" "$same" "$different" "$note"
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
ctest_suite "ctest release" build
repro_suite
# The Linux program for the nine other release architectures, tested under
# qemu-user; then the source package, built, linted and tried.
script_suite "other architectures" scripts/cross.sh
script_suite "source package" scripts/source_package.sh
step "build: configuring the sanitizer build in build-asan/" \
  cmake -S . -B build-asan -DQUENDRAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUENDRAL_WERROR=ON
step "build: compiling the sanitizer build" cmake --build build-asan -j"$jobs"
ctest_suite "ctest sanitizer" build-asan

# The fuzz targets are built with clang, apart from the builds above.
scripts/setup.sh clang libclang-rt-dev
fuzz_suite

show_summary
[ "$all_failed" -eq 0 ]
