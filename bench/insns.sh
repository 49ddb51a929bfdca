#!/bin/sh
# Guest instructions a byte that the Linux program of each architecture
# spends under qemu-user, counted by a small plugin (bench/insns_plugin.c,
# built here): on 16 MiB of English-like text (bench/gendata.py) with one
# rare pair (the scalar way's search for one byte) and with the ten pairs of
# gendata.py (several first bytes), and on a dense source (a one-byte text
# every 9 bytes), less what a run over an empty file spends. Uses the cross
# builds of scripts/cross.sh (build-cross/ARCH), and for amd64 this
# machine's build/quendral, under qemu-x86_64 too.
#
#   bench/insns.sh [ARCH ...]     (default: amd64 and every build-cross/ARCH there is)
#
# Prints a table of ARCH and the three figures.
set -eu
cd "$(dirname "$0")/.." || exit 1
top=$(pwd)
work=$(mktemp -d /tmp/quendral-insns-XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/insns.so" bench/insns_plugin.c
mkdir -p "$work/rare" "$work/ten" "$work/dense"
python3 bench/gendata.py pairs "$work/ten" >/dev/null
python3 bench/gendata.py sparse "$work/ten/text.txt" 16777216 >/dev/null
cp "$work/ten/text.txt" "$work/rare/text.txt"
printf 'NumUseStr=0\r\nOldText0=zqxj\r\nNewText0=Q\r\n' >"$work/rare/Quendral.InI"
: >"$work/empty.txt"
# "abcdefghX" over and over: X, replaced by Y, every 9 bytes.
python3 -c 'import sys; sys.stdout.buffer.write(b"abcdefghX" * (16777216 // 9))' >"$work/dense/text.txt"
printf 'NumUseStr=0\r\nOldText0=X\r\nNewText0=Y\r\n' >"$work/dense/Quendral.InI"

# qemu_of ARCH: its emulator and the prefix of its libraries
# (cmake/architectures.txt); this machine's own for its own architecture.
qemu_of() {
  q=$(awk -v a="$1" '!/^#/ && $1 == a { print $3, ($4 == "native" ? "/" : "/usr/" $2) }' \
    cmake/architectures.txt)
  [ -n "$q" ] && echo "$q"
}

program() {
  if [ "$1" = amd64 ]; then echo "$top/build/quendral"; else echo "$top/build-cross/$1/quendral"; fi
}

# count ARCH DIR FILE: the guest instructions of one run in DIR.
count() {
  # shellcheck disable=SC2046
  set -- "$1" "$2" "$3" $(qemu_of "$1")
  (cd "$2" && "qemu-$4" -L "$5" -plugin "$work/insns.so,out=$work/n.txt" \
     "$(program "$1")" "$3" /dev/null >/dev/null 2>&1) || true
  cat "$work/n.txt"
}

archs=${*:-amd64 $(cd build-cross 2>/dev/null && for d in */; do echo "${d%/}"; done)}
printf '| %-9s | %-22s | %-22s | %-22s |\n' "arch" "one rare pair, insns/B" "ten pairs, insns/B" \
  "dense, insns/B"
printf '|-----------|------------------------|------------------------|------------------------|\n'
for arch in $archs; do
  if [ ! -x "$(program "$arch")" ] || ! qemu_of "$arch" >/dev/null; then continue; fi
  line="| $(printf '%-9s' "$arch") |"
  for d in rare ten dense; do
    empty=$(count "$arch" "$work/$d" "$work/empty.txt")
    text=$(count "$arch" "$work/$d" text.txt)
    size=$(wc -c <"$work/$d/text.txt")
    line="$line $(printf '%-22s' "$(awk -v a="$text" -v b="$empty" -v n="$size" 'BEGIN { printf "%.2f", (a - b) / n }')") |"
  done
  echo "$line"
done
