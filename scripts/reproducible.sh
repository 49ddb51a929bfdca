#!/bin/sh
# Builds the tree a second time, in a folder of its own elsewhere, and
# compares every program and package with those of the build in BUILD
# (default build/): two builds of the same commit must be bit-identical.
# Both builds take their dates from SOURCE_DATE_EPOCH where the caller sets
# it, else from debian/changelog (scripts/test.sh sets none). Prints one
# line per file and ends with the number that differ; the status is not 0
# when any does.
set -eu
cd "$(dirname "$0")/.." || exit 1
build=${1:-build}
other=$(mktemp -d /tmp/quendral-second-build-XXXXXX)
trap 'rm -rf "$other"' EXIT
cmake -S . -B "$other" -DQUENDRAL_TESTS=OFF -DQUENDRAL_REQUIRE_ALL=ON >/dev/null
cmake --build "$other" -j"$(nproc)" >/dev/null
for tree in "$build" "$other"; do
  (cd "$tree" && rm -f ./*.deb && cpack -G DEB >/dev/null)
done
same=0
differ=0
for f in quendral dos/QUENDRAL.EXE win64/QUENDRAL.EXE win32/QUENDRAL.EXE QUENDRAL.ZIP \
         QUENDRAL-WIN64.ZIP QUENDRAL-WIN32.ZIP packaging/quendral.1 \
         "$(cd "$build" && ls ./*.deb)"; do
  if cmp -s "$build/$f" "$other/$f"; then
    echo "same: $f"
    same=$((same + 1))
  else
    echo "DIFFERENT: $f"
    differ=$((differ + 1))
  fi
done
echo "$same passed, $differ failed"
[ "$differ" -eq 0 ]
