#!/usr/bin/env bash
# Memory stays flat: the peak resident memory of a quendral run is the same
# for a 1 MiB and a 1.5 GiB source, and the 1.5 GiB run, with ten pairs in
# use, gives the right destination and the right report lines. Run from
# anywhere:
#
#   bench/memory.sh
#
# Settings: QUENDRAL_BIN (the binary, default build/quendral, built when
# missing), QUENDRAL_MEMORY_MIB (size of the large source, default 1536),
# QUENDRAL_MEMORY_TMP (where the data goes, about three times that size;
# default the first of $TMPDIR, /var/tmp, /tmp with room), QUENDRAL_MEMORY_SLACK_KB
# (how far the large source's peak may lie above the small one's, default
# 64 KiB), QUENDRAL_MEMORY_KEEP=1 (keep the data directory). Each source is
# run several times and the highest peak counts.
#
# The expected destination and report lines come from a plain reference of
# the block rules, compiled here from the program text below: it reads the
# source in blocks of 29999 bytes and tries the pairs from 9 down at every
# position. The same program writes the sources (deterministic text with
# occurrences of every pair, occurrences that straddle block boundaries and
# blocks whose output outgrows the 65521-byte buffer) and Quendral.InI.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${QUENDRAL_BIN:-$ROOT/build/quendral}
MIB=${QUENDRAL_MEMORY_MIB:-1536}
SLACK_KB=${QUENDRAL_MEMORY_SLACK_KB:-64}

die() {
  echo "memory: $*" >&2
  exit 1
}

[[ $MIB =~ ^[1-9][0-9]*$ ]] || die "QUENDRAL_MEMORY_MIB must be a whole number of MiB, not '$MIB'"
[[ -x /usr/bin/time ]] || die "GNU time is needed for the peak memory: apt-get install time"
command -v g++ >/dev/null || die "g++ is needed for the reference"

if [[ ! -x $BIN ]]; then
  echo "memory: building $BIN" >&2
  cmake -S "$ROOT" -B "$ROOT/build" >/dev/null
  cmake --build "$ROOT/build" --target quendral -j"$(nproc)" >/dev/null
fi

need_kb=$(((MIB * 3 + 64) * 1024))
pick_tmp() {
  for d in "${TMPDIR:-}" /var/tmp /tmp; do
    [[ -n $d && -d $d && -w $d ]] || continue
    avail=$(df -Pk "$d" | awk 'NR == 2 {print $4}')
    if ((avail > need_kb)); then
      echo "$d"
      return
    fi
  done
  die "no directory with $((need_kb / 1024)) MiB free; set QUENDRAL_MEMORY_TMP"
}
BASE=${QUENDRAL_MEMORY_TMP:-$(pick_tmp)}
WORK=$(mktemp -d "$BASE/quendral-memory.XXXXXX")
cleanup() {
  if [[ ${QUENDRAL_MEMORY_KEEP:-0} == 1 ]]; then
    echo "memory: data kept in $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

cat >"$WORK/memref.cpp" <<'EOF'
// memref pairs DIR        writes DIR/Quendral.InI with the ten pairs
// memref gen FILE BYTES   writes a deterministic source of BYTES bytes
// memref ref SRC NAME DEST REPORT
//                         the destination and the report lines for SRC,
//                         whose name in the report lines is NAME
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const size_t kBlock = 29999;

struct Pair {
  std::string oldText, newText;
};

static std::vector<Pair> Pairs() {
  std::string grow(255, 'G');
  grow.front() = '<';
  grow.back() = '>';
  return {
      {"que", "Q"},          {"quendral", "QUENDRAL"},  // the higher index wins
      {"colour", "color"},   {"ab!", grow},             // output grows past the buffer
      {"zzz", ""},           {"xyz", "xy"},
      {"xyzzy", "PLUGH"},    {"\x80\x81", "\xff"},
      {"\t\t", "\t"},        {"end.", "END!"},
  };
}

static uint64_t state = 0x9E3779B97F4A7C15ull;
static uint64_t Next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

static int Gen(const char* path, uint64_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) return perror(path), 1;
  std::vector<Pair> pairs = Pairs();
  std::string buf;
  uint64_t pos = 0;
  auto emit = [&](const std::string& s) {
    buf += s;
    pos += s.size();
  };
  while (pos < size) {
    uint64_t block = pos / kBlock;
    uint64_t next = (block + 1) * kBlock;
    uint64_t r = Next() % 1000;
    if (block % 5 == 0 && pos == next - 4) {
      emit("quendral");  // straddles the boundary: neither found nor replaced
    } else if (block % 997 == 500 && r < 20) {
      emit("ab!");  // a dense block: its output outgrows 65521 bytes
    } else if (r < 3) {
      emit(pairs[Next() % pairs.size()].oldText);
    } else if (r < 150) {
      emit(" ");
    } else if (r < 160) {
      emit("\r\n");
    } else {
      emit(std::string(1, static_cast<char>('a' + Next() % 26)));
    }
    if (buf.size() >= (1u << 20)) {
      fwrite(buf.data(), 1, buf.size(), f);
      buf.clear();
    }
  }
  uint64_t over = pos - size;
  buf.resize(buf.size() - over);
  fwrite(buf.data(), 1, buf.size(), f);
  return fclose(f) == 0 ? 0 : 1;
}

static int WritePairs(const char* dir) {
  std::string path = std::string(dir) + "/Quendral.InI";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return perror(path.c_str()), 1;
  std::vector<Pair> pairs = Pairs();
  fprintf(f, "[Pairs]\r\nNumUseStr=9\r\n");
  for (size_t k = 0; k < pairs.size(); ++k) {
    fprintf(f, "OldText%zu=%s\r\nNewText%zu=%s\r\n", k, pairs[k].oldText.c_str(), k,
            pairs[k].newText.c_str());
  }
  return fclose(f) == 0 ? 0 : 1;
}

static int Ref(const char* src, const char* name, const char* dest, const char* report) {
  FILE* in = fopen(src, "rb");
  FILE* out = fopen(dest, "wb");
  FILE* rep = fopen(report, "wb");
  if (!in || !out || !rep) return perror("ref"), 1;
  std::vector<Pair> pairs = Pairs();
  std::vector<unsigned char> block(kBlock);
  std::string result;
  fseek(in, 0, SEEK_END);
  uint64_t size = static_cast<uint64_t>(ftello(in));
  fseek(in, 0, SEEK_SET);
  // Blocks of 29999 bytes, the last one shorter; an empty source is one
  // empty block, and no empty block follows a full last one.
  uint64_t start = 0;
  do {
    size_t len = size - start < kBlock ? static_cast<size_t>(size - start) : kBlock;
    if (fread(block.data(), 1, len, in) != len) return perror(src), 1;
    bool any = false;
    result.clear();
    size_t pos = 0;
    while (pos < len) {
      int hit = -1;
      for (int k = 9; k >= 0; --k) {
        const std::string& old = pairs[k].oldText;
        if (!old.empty() && pos + old.size() <= len &&
            block[pos] == static_cast<unsigned char>(old[0]) &&
            memcmp(&block[pos], old.data(), old.size()) == 0) {
          hit = k;
          break;
        }
      }
      if (hit < 0) {
        result += static_cast<char>(block[pos]);
        ++pos;
        continue;
      }
      fprintf(rep, "    > String InIOldStr%d found in file: \"%s\" at position: 0x%llX\r\n", hit,
              name, static_cast<unsigned long long>(start + pos));
      any = true;
      result += pairs[hit].newText;
      pos += pairs[hit].oldText.size();
    }
    if (!any) fprintf(rep, "    > String not found in Buffer.\r\n");
    fwrite(result.data(), 1, result.size(), out);
    start += len;
  } while (start < size);
  fclose(in);
  return (fclose(out) == 0 && fclose(rep) == 0) ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && !strcmp(argv[1], "pairs")) return WritePairs(argv[2]);
  if (argc == 4 && !strcmp(argv[1], "gen")) return Gen(argv[2], strtoull(argv[3], nullptr, 10));
  if (argc == 6 && !strcmp(argv[1], "ref")) return Ref(argv[2], argv[3], argv[4], argv[5]);
  fprintf(stderr, "usage: memref pairs DIR | gen FILE BYTES | ref SRC NAME DEST REPORT\n");
  return 2;
}
EOF
g++ -O2 -std=c++17 -o "$WORK/memref" "$WORK/memref.cpp"
"$WORK/memref" pairs "$WORK"

# Peak resident memory is measured with address space randomisation off
# where setarch can do that: it makes the figure of one run repeatable.
NORAND=()
if command -v setarch >/dev/null && setarch -R true 2>/dev/null; then
  NORAND=(setarch -R)
fi

# The runs over one source of the given size, as BIG.DAT: checks the
# destination and the report lines against the reference, and prints the
# highest peak resident memory of `runs` runs, in KiB.
measure() {
  local bytes=$1 runs=$2 peak=0 p seconds i
  rm -f "$WORK/BIG.DAT" "$WORK/OUT.DAT" "$WORK/ref.dat"
  "$WORK/memref" gen "$WORK/BIG.DAT" "$bytes"
  for ((i = 0; i < runs; i++)); do
    (cd "$WORK" && "${NORAND[@]}" env PATH= /usr/bin/time -v -o "$WORK/time.txt" "$BIN" BIG.DAT \
      OUT.DAT >"$WORK/stdout.txt") || die "quendral failed on $bytes bytes: $(tail -n 3 "$WORK/stdout.txt")"
    p=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$WORK/time.txt")
    echo "memory: $bytes bytes: peak $p KiB, $seconds" >&2
    ((p > peak)) && peak=$p
  done
  "$WORK/memref" ref "$WORK/BIG.DAT" BIG.DAT "$WORK/ref.dat" "$WORK/ref.txt"
  grep -a '^    > String ' "$WORK/stdout.txt" >"$WORK/report.txt" || true
  cmp "$WORK/OUT.DAT" "$WORK/ref.dat" >&2 || die "destination of $bytes bytes differs from the reference"
  cmp "$WORK/report.txt" "$WORK/ref.txt" >&2 || die "report lines of $bytes bytes differ from the reference"
  echo "memory: $bytes bytes: $(wc -l <"$WORK/ref.txt") report lines and" \
    "$(stat -c %s "$WORK/OUT.DAT") destination bytes, as the reference gives them" >&2
  echo "$peak"
}

small=$(measure $((1024 * 1024)) 5)
large=$(measure $((MIB * 1024 * 1024)) 3)
if ((large > small + SLACK_KB)); then
  die "peak memory grows with the source: $small KiB for 1 MiB, $large KiB for $MIB MiB"
fi
echo "memory: flat: at most $small KiB for 1 MiB, $large KiB for $MIB MiB (slack $SLACK_KB KiB)"
