#!/bin/sh
# Builds bench/scan_ways.cpp with this machine's g++ (-O3, as the native
# build) from the scan's own sources and times every way this machine has
# on QUENDRAL_SCAN_MIB (default 100) MiB of bench/gendata.py's text, none of
# whose words is a text in use; prints a Markdown table. Run from anywhere.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mib=${QUENDRAL_SCAN_MIB:-100}
tmp=$(mktemp -d /tmp/quendral-scan-ways-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# The scan's ways of this machine's processor, as the build picks them.
case $(uname -m) in
  x86_64 | i?86) ways="x86 vector" ;;
  aarch64) ways="arm64 vector" ;;
  *) ways=generic ;;
esac
sources=
for dir in $ways; do sources="$sources $root/src/scan/$dir/*.cpp"; done
# shellcheck disable=SC2086 # the globs of the ways' folders are meant to split
g++ -std=gnu++20 -O3 -fno-exceptions -fno-rtti -I"$root/src" -I"$root/src/platform/posix" \
    -I"$root/tests/support" \
    "$root/bench/scan_ways.cpp" "$root"/src/scan/*.cpp $sources \
    "$root/src/common/shortstr.cpp" -o "$tmp/scan_ways"
python3 "$root/bench/gendata.py" none "$tmp/text" $((mib * 1024 * 1024)) >/dev/null
"$tmp/scan_ways" "$tmp/text"
