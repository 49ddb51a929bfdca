#!/bin/sh
# Builds the Linux program for other Debian architectures with Debian's
# cross compilers (cmake/linux_cross.cmake), runs its unit tests and the
# end-to-end table on each under qemu-user, and makes its Debian package,
# which must be labelled with that architecture and depend on the target's
# C library. All architectures are built and tested at once, each in
# build-cross/ARCH with its log in build-cross/ARCH.log.
#
#   scripts/cross.sh [ARCH ...]
#
# By default the release architectures of cmake/architectures.txt, the
# one table of the architectures; its ports are tried on request. (sh4's
# qemu-user crashes before a program's first system call, and x32 has no
# emulator here.)
#
# One line per architecture, "cross ARCH: N passed, N failed" or
# "cross ARCH: FAILED ...", then the last line "N passed, N failed"; the
# status is not 0 when any architecture failed. Needs the cross compilers
# and qemu-user, which scripts/setup.sh installs.
set -eu
cd "$(dirname "$0")/.." || exit 1
top=$(pwd)
table="$top/cmake/architectures.txt"
archs=${*:-$(awk '!/^#/ && $4 == "release" { print $1 }' "$table")}
jobs=$(nproc)

triplet() {
  t=$(awk -v a="$1" '!/^#/ && $1 == a { print $2 }' "$table")
  [ -n "$t" ] && echo "$t"
}

# one ARCH: configure, build, test and pack; the last line of its log is
# its result.
one() {
  arch=$1
  dir="$top/build-cross/$arch"
  log="$top/build-cross/$arch.log"
  t=$(triplet "$arch") || { echo "FAILED: no triplet known for $arch" >"$log"; return; }
  rm -rf "$dir"
  {
    # Only the Linux program: the DOS and Windows programs are the same on
    # every build machine, and are built and tested by the native build.
    cmake -S "$top" -B "$dir" --toolchain "$top/cmake/linux_cross.cmake" -DQUENDRAL_CROSS="$t" \
          -DQUENDRAL_DOS=OFF -DQUENDRAL_WINDOWS=OFF -DQUENDRAL_WERROR=ON || { echo "FAILED: configure"; return; }
    grep -q '^QUENDRAL_CROSS_QEMU:FILEPATH=/' "$dir/CMakeCache.txt" ||
      { echo "FAILED: qemu-user for $t is not installed"; return; }
    cmake --build "$dir" -j"$jobs" || { echo "FAILED: build"; return; }
    rc=0
    # 32-bit x86 runs on an emulated processor with SSE2 first.
    sse2=""
    [ "$arch" != i386 ] || sse2=1
    junits="$dir/ctest.xml"
    (cd "$dir" && QUENDRAL_EXPECT_SSE2=$sse2 ctest --output-on-failure --output-junit ctest.xml \
      -j"$jobs" -L '^linux$') >"$dir/ctest.out" 2>&1 || rc=$?
    # 32-bit x86 once more on a processor without SSE2 (a Pentium III):
    # the unit tests of the scan's ways, which must take the scalar way.
    if [ "$arch" = i386 ]; then
      (cd "$dir" && QEMU_CPU=pentium3 QUENDRAL_EXPECT_SSE2=0 ctest --output-on-failure \
        --output-junit ctest-pentium3.xml -j"$jobs" -L unit -R 'ScanWay|CpuId|Scan') \
        >>"$dir/ctest.out" 2>&1 || rc=$?
      junits="$junits $dir/ctest-pentium3.xml"
    fi
    cat "$dir/ctest.out"
    # shellcheck disable=SC2086 # the files' names hold no blank
    results=$(python3 "$top/scripts/ctest_results.py" --status "$rc" $junits) || true
    skipped=$(printf '%s\n' "$results" | sed -n 's/^skipped: //p')
    # The last line's words: N passed, N failed.
    # shellcheck disable=SC2046
    set -- $(printf '%s\n' "$results" | tail -n 1)
    passed=$1
    failed=$3
    (cd "$dir" && cpack -G DEB) || { echo "FAILED: cpack"; return; }
    deb=$(ls "$dir"/quendral_*_"$arch".deb 2>/dev/null || true)
    label=$(dpkg-deb -f "$deb" Architecture 2>/dev/null || true)
    depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null || true)
    if [ "$label" != "$arch" ] ||
       ! printf '%s\n' "$depends" | grep -Eqx 'libc6(\.1)? \(>= 2\.[0-9]+\)'; then
      echo "FAILED: the package ${deb:-(none)} says Architecture '$label', Depends '$depends'"
      return
    fi
    echo "$passed passed, $failed failed ($(basename "$deb"): Depends $depends; ${skipped:-0} skipped)"
  } >"$log" 2>&1
}

mkdir -p build-cross
for arch in $archs; do
  one "$arch" &
done
wait

all_passed=0
all_failed=0
for arch in $archs; do
  result=$(tail -n 1 "build-cross/$arch.log")
  echo "cross $arch: $result"
  case "$result" in
    FAILED*)
      echo "--- build-cross/$arch.log, its end:"
      tail -n 40 "build-cross/$arch.log"
      all_failed=$((all_failed + 1))
      ;;
    *)
      # The result's words: N passed, N failed ...
      # shellcheck disable=SC2086
      set -- $result
      all_passed=$((all_passed + $1))
      all_failed=$((all_failed + $3))
      [ "$3" -eq 0 ] || { echo "--- build-cross/$arch.log, the failed tests:"; grep -E 'FAIL|\*\*\*Failed' "build-cross/$arch.log" || true; }
      ;;
  esac
done
echo "$all_passed passed, $all_failed failed"
[ "$all_failed" -eq 0 ]
