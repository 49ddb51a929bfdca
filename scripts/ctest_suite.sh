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
junit=$(mktemp /tmp/quendral-ctest-XXXXXX.xml)
trap 'rm -f "$out" "$junit"' EXIT
rc=0
(cd "$build" && ctest --output-on-failure --output-junit "$junit" -j"$(nproc)" "$@") >"$out" 2>&1 ||
  rc=$?
results=$(python3 "$(dirname "$0")/ctest_results.py" --status "$rc" "$junit") || true
case "$results" in
  *" passed, 0 failed") ;;
  *)
    # What the failed tests wrote and ctest's own summary; the tests that
    # passed are left out.
    grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$out" || true
    ;;
esac
printf '%s\n' "$results"
case "$results" in *" passed, 0 failed") ;; *) exit 1 ;; esac
