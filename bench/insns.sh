#!/bin/sh
# Guest instructions a byte that the Linux program of each architecture
# spends under qemu-user, counted by a small plugin (bench/insns_plugin.c,
# built here): on 16 MiB of English-like text (bench/gendata.py) with one
# rare pair (the scalar way's search for one byte) and with the ten pairs of
# gendata.py (several first bytes), less what a run over an empty file
# spends. Uses the cross builds of scripts/cross.sh (build-cross/ARCH).
#
#   bench/insns.sh [ARCH ...]     (default: every build-cross/ARCH there is)
#
# Prints a table of ARCH, the way the program takes and the two figures.
set -eu
cd "$(dirname "$0")/.." || exit 1
top=$(pwd)
work=$(mktemp -d /tmp/quendral-insns-XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/insns.so" bench/insns_plugin.c
mkdir -p "$work/rare" "$work/ten"
python3 bench/gendata.py pairs "$work/ten" >/dev/null
python3 bench/gendata.py sparse "$work/ten/text.txt" 16777216 >/dev/null
cp "$work/ten/text.txt" "$work/rare/text.txt"
printf 'NumUseStr=0\r\nOldText0=zqxj\r\nNewText0=Q\r\n' >"$work/rare/Quendral.InI"
: >"$work/empty.txt"

qemu_of() {
  case "$1" in
    arm64) echo aarch64 aarch64-linux-gnu ;;
    armel) echo arm arm-linux-gnueabi ;;
    armhf) echo arm arm-linux-gnueabihf ;;
    i386) echo i386 i686-linux-gnu ;;
    mips64el) echo mips64el mips64el-linux-gnuabi64 ;;
    mipsel) echo mipsel mipsel-linux-gnu ;;
    ppc64el) echo ppc64le powerpc64le-linux-gnu ;;
    riscv64) echo riscv64 riscv64-linux-gnu ;;
    s390x) echo s390x s390x-linux-gnu ;;
    *) return 1 ;;
  esac
}

# count ARCH DIR FILE: the guest instructions of one run in DIR.
count() {
  # shellcheck disable=SC2046
  set -- "$1" "$2" "$3" $(qemu_of "$1")
  (cd "$2" && "qemu-$4" -L "/usr/$5" -plugin "$work/insns.so,out=$work/n.txt" \
     "$top/build-cross/$1/quendral" "$3" /dev/null >/dev/null 2>&1) || true
  cat "$work/n.txt"
}

archs=${*:-$(cd build-cross 2>/dev/null && for d in */; do echo "${d%/}"; done)}
printf '| %-9s | %-22s | %-22s |\n' "arch" "one rare pair, insns/B" "ten pairs, insns/B"
printf '|-----------|------------------------|------------------------|\n'
for arch in $archs; do
  if [ ! -x "build-cross/$arch/quendral" ] || ! qemu_of "$arch" >/dev/null; then continue; fi
  line="| $(printf '%-9s' "$arch") |"
  for d in rare ten; do
    empty=$(count "$arch" "$work/$d" "$work/empty.txt")
    text=$(count "$arch" "$work/$d" text.txt)
    line="$line $(printf '%-22s' "$(awk -v a="$text" -v b="$empty" 'BEGIN { printf "%.2f", (a - b) / 16777216 }')") |"
  done
  echo "$line"
done
