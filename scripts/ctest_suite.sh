#!/bin/sh
# Runs the tests of one build with ctest and ends, as every suite of the
# test command does, with the line "N passed, N failed"; a line before it
# names the tests skipped and those that failed, and what a failed test
# wrote is shown.
#
#   scripts/ctest_suite.sh BUILD [CTEST-ARGS...]
set -eu
build=${1:?usage: ctest_suite.sh BUILD [CTEST-ARGS...]}
shift
out=$(mktemp /tmp/quendral-ctest-XXXXXX)
trap 'rm -f "$out"' EXIT
rc=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@") >"$out" 2>&1 || rc=$?
lines='^ *[0-9]+/[0-9]+ Test +#[0-9]+: '
passed=$(grep -cE "$lines.* Passed " "$out" || true)
skipped=$(grep -cE "$lines.*\*\*\*Skipped" "$out" || true)
failed_names=$(grep -E "$lines" "$out" | grep -vE ' Passed |\*\*\*Skipped' |
               sed -E "s|$lines([^ ]+).*|\1|" | tr '\n' ' ' | sed 's/ $//')
failed=$(printf '%s' "$failed_names" | wc -w)
# A run that failed without a failed test (no tests found, ctest itself):
# one failure.
if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; failed_names="(ctest: status $rc)"; fi
if [ "$failed" -ne 0 ]; then
  # What the failed tests wrote and ctest's own summary; the tests that
  # passed are left out.
  grep -vE "^ +Start +[0-9]+: |$lines.* Passed " "$out" || true
  echo "failed: $failed_names"
fi
[ "$skipped" -eq 0 ] || echo "skipped: $skipped"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
