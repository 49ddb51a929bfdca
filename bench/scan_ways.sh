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
g++ -std=gnu++20 -O3 -fno-exceptions -fno-rtti -I"$root/src" -I"$root/src/platform/posix" \
    -I"$root/tests/support" \
    "$root/bench/scan_ways.cpp" "$root/src/engine/scan_plan.cpp" \
    "$root/src/engine/scan_kernels.cpp" "$root/src/engine/cpu.cpp" \
    "$root/src/common/shortstr.cpp" -o "$tmp/scan_ways"
python3 "$root/bench/gendata.py" none "$tmp/text" $((mib * 1024 * 1024)) >/dev/null
"$tmp/scan_ways" "$tmp/text"
