#!/usr/bin/env bash
# Speed and memory of quendral against its floor and against the tools a
# user would pick for the same job. Run from the repository root:
#
#   bench/run.sh                       256 MiB inputs
#   QUENDRAL_BENCH_MIB=16 bench/run.sh quick run on 16 MiB inputs
#
# The floor is bench/replay: the very system calls quendral makes for an
# input and a configuration (scheduled beforehand by bench/replay_plan.py
# from a plain reference scan, and checked against quendral's own with
# strace on the first 3 MiB of each input), with no scan, no formatting and
# no copy between them. Six cases, each timed as quendral / floor over
# QUENDRAL_FLOOR_RUNS (default 15) alternating repetitions (bench/floor.py).
# Beside it: cat (the copy limit), dd, GNU sed, perl, python3, replace (mariadb-client)
# and bbe, timed with hyperfine.
#
# Further settings: QUENDRAL_BENCH_RUNS (hyperfine runs per command, default 3),
# QUENDRAL_BIN (the binary, default build/quendral, built when missing),
# QUENDRAL_BENCH_TMP (where the data goes; default the first of $TMPDIR,
# /var/tmp, /tmp that is a disk, not tmpfs, with room), QUENDRAL_BENCH_KEEP=1
# (keep the data directory).
#
# The table goes to standard output and to bench/RESULTS.md.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT" || exit 1

MIB=${QUENDRAL_BENCH_MIB:-256}
RUNS=${QUENDRAL_BENCH_RUNS:-3}
FLOOR_RUNS=${QUENDRAL_FLOOR_RUNS:-15}
BIN=${QUENDRAL_BIN:-$ROOT/build/quendral}
RESULTS=$ROOT/bench/RESULTS.md

die() {
  echo "bench: $*" >&2
  exit 1
}

[[ $MIB =~ ^[1-9][0-9]*$ ]] || die "QUENDRAL_BENCH_MIB must be a whole number of MiB, not '$MIB'"
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "QUENDRAL_BENCH_RUNS must be a positive number, not '$RUNS'"

# --- tools -----------------------------------------------------------------

if [[ ! -x /usr/bin/time ]]; then
  echo "bench: installing GNU time for the peak memory figures" >&2
  SUDO=()
  [[ $(id -u) -eq 0 ]] || SUDO=(sudo)
  "${SUDO[@]}" apt-get install -y time >/dev/null ||
    { "${SUDO[@]}" apt-get update >/dev/null && "${SUDO[@]}" apt-get install -y time >/dev/null; } ||
    die "could not install the package 'time'"
fi
for tool in hyperfine sed perl replace bbe cmp python3 sha256sum strace cc; do
  command -v "$tool" >/dev/null || die "'$tool' is missing (Debian packages: hyperfine, sed, perl, mariadb-client, bbe, diffutils, python3, coreutils, strace, gcc)"
done

if [[ ! -x $BIN && -z ${QUENDRAL_BIN:-} ]]; then
  echo "bench: building quendral" >&2
  cmake -S . -B build >/dev/null && cmake --build build -j8 --target quendral >/dev/null
fi
[[ -x $BIN ]] || die "no quendral binary at $BIN"

# The tree the binary is taken to be built from, as it is when the run starts.
COMMIT=$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ -n $(git -C "$ROOT" status --porcelain -- src CMakeLists.txt 2>/dev/null) ]]; then
  COMMIT+=" (with uncommitted changes in src/)"
fi
if [[ -n ${QUENDRAL_BIN:-} ]]; then
  COMMIT="binary $QUENDRAL_BIN, tree at $COMMIT"
fi
BIN_ORIGIN=${QUENDRAL_BIN:-build/quendral}

# --- data directory: a disk with room, never tmpfs -------------------------

fstype() { findmnt -n -o FSTYPE -T "$1" 2>/dev/null || stat -f -c %T "$1"; }

# Inputs (three), and one output per command: about 20 times the input size.
NEED_MIB=$((MIB * 20 + 64))
WORK_PARENT=""
for cand in ${QUENDRAL_BENCH_TMP:-} ${TMPDIR:-} /var/tmp /tmp "$ROOT/build"; do
  [[ -d $cand && -w $cand ]] || continue
  [[ $(fstype "$cand") == tmpfs ]] && continue
  avail=$(df -P -B1M "$cand" | awk 'NR == 2 { print $4 }')
  ((avail >= NEED_MIB)) || continue
  WORK_PARENT=$cand
  break
done
[[ -n $WORK_PARENT ]] || die "no disk directory with $NEED_MIB MiB free (set QUENDRAL_BENCH_TMP)"
W=$(mktemp -d "$WORK_PARENT/quendral-bench.XXXXXX")
if [[ ${QUENDRAL_BENCH_KEEP:-0} != 1 ]]; then
  trap 'rm -rf "$W"' EXIT
fi
mkdir -p "$W/bin" "$W/cfg" "$W/in" "$W/out" "$W/rss"
# A private copy: a rebuild of build/ during the run cannot mix two binaries.
cp "$BIN" "$W/bin/quendral"
BIN=$W/bin/quendral
REPLAY=$W/bin/replay
cc -O2 -Wall -o "$REPLAY" "$ROOT/bench/replay.c" || die "could not build bench/replay.c"
echo "bench: data in $W ($(fstype "$W"))" >&2

# --- data ------------------------------------------------------------------

BYTES=$((MIB * 1048576))
SMALL_BYTES=1048576
SPARSE=$W/in/SPARSE.TXT
DENSE=$W/in/DENSE.TXT
NONE=$W/in/NONE.TXT
SMALL=$W/in/SMALL.TXT
GEN=$ROOT/bench/gendata.py

python3 "$GEN" pairs "$W/cfg"
echo "bench: generating $MIB MiB inputs" >&2
read -r -a SPARSE_COUNTS <<<"$(python3 "$GEN" sparse "$SPARSE" "$BYTES")"
read -r -a DENSE_COUNTS <<<"$(python3 "$GEN" dense "$DENSE" "$BYTES")"
python3 "$GEN" none "$NONE" "$BYTES" >/dev/null
python3 "$GEN" sparse "$SMALL" "$SMALL_BYTES" >/dev/null

OLD=()
NEW=()
while read -r o n; do
  OLD+=("$o")
  NEW+=("$n")
done <"$W/cfg/pairs.txt"
((${#OLD[@]} == 10)) || die "expected ten pairs in pairs.txt"

# quendral finds Quendral.InI in the first PATH directory.
export PATH="$W/cfg:$PATH"

# --- commands --------------------------------------------------------------

# Every command as sh runs it: quendral's report lines go to /dev/null, every
# other tool writes the processed file to its own output.
q() { printf '%q' "$1"; }
OUT=$W/out

sed_cmd() { # src out first last
  local s="LC_ALL=C sed" k
  for ((k = $3; k <= $4; k++)); do s+=" -e 's/${OLD[k]}/${NEW[k]}/g'"; done
  printf '%s %s > %s' "$s" "$(q "$1")" "$(q "$2")"
}
perl_cmd() {
  local k
  if (($3 == $4)); then
    printf "perl -0777 -pe 's/\\\\Q%s\\\\E/%s/g' %s > %s" "${OLD[$3]}" "${NEW[$3]}" "$(q "$1")" "$(q "$2")"
    return
  fi
  local words="" alts=""
  for ((k = $3; k <= $4; k++)); do
    words+="${words:+ }${OLD[k]} ${NEW[k]}"
    alts+="${alts:+|}\\Q${OLD[k]}\\E"
  done
  printf "perl -0777 -pe 'BEGIN { %%h = qw(%s) } s/(%s)/\$h{\$1}/g' %s > %s" \
    "$words" "$alts" "$(q "$1")" "$(q "$2")"
}
replace_cmd() {
  local s="replace" k
  for ((k = $3; k <= $4; k++)); do s+=" ${OLD[k]} ${NEW[k]}"; done
  printf '%s < %s > %s' "$s" "$(q "$1")" "$(q "$2")"
}
python_cmd() {
  local s="" k
  # No OldText is part of another OldText or of any NewText (gendata.py), so
  # one replace after another is the same as all at once.
  for ((k = $3; k <= $4; k++)); do s+=".replace(b'${OLD[k]}', b'${NEW[k]}')"; done
  printf "python3 -c \"import sys; open(sys.argv[2], 'wb').write(open(sys.argv[1], 'rb').read()%s)\" %s %s" \
    "$s" "$(q "$1")" "$(q "$2")"
}
bbe_cmd() {
  local s="bbe" k
  for ((k = $3; k <= $4; k++)); do s+=" -e 's/${OLD[k]}/${NEW[k]}/'"; done
  printf '%s -o %s %s' "$s" "$(q "$2")" "$(q "$1")"
}

# Jobs: name, source, highest pair, quendral's third argument (or none).
JOBS=(one ten dense)
declare -A JOB_TITLE=([one]="one pair, few occurrences" [ten]="ten pairs, few occurrences"
  [dense]="one pair, dense occurrences")
declare -A JOB_SRC=([one]=$SPARSE [ten]=$SPARSE [dense]=$DENSE)
declare -A JOB_TOP=([one]=0 [ten]=9 [dense]=0)
declare -A JOB_ARG=([one]=" 0" [ten]="" [dense]=" 0")
declare -A JOB_EXPECT=([one]=${SPARSE_COUNTS[0]} [dense]=${DENSE_COUNTS[0]})
JOB_EXPECT[ten]=0
for n in "${SPARSE_COUNTS[@]}"; do JOB_EXPECT[ten]=$((JOB_EXPECT[ten] + n)); done
TOOLS=(quendral sed perl python replace bbe)
declare -A TOOL_TITLE=([quendral]=quendral [sed]="GNU sed" [perl]="perl -0777"
  [python]="python3 bytes.replace" [replace]="replace (mariadb)" [bbe]=bbe)

# cat is the copy limit (GNU cat copies with copy_file_range, inside the
# kernel); dd with quendral's block size is the same copy done as one read and
# one write of at most 29999 bytes a block, the requests as the block loop
# makes them before the Linux port gathers them.
NAMES=(cat dd)
declare -A CMD=([cat]="cat $(q "$SPARSE") > $(q "$OUT/cat.txt")"
  [dd]="dd if=$(q "$SPARSE") of=$(q "$OUT/dd.txt") bs=29999 status=none")
declare -A OUTFILE
for job in "${JOBS[@]}"; do
  src=${JOB_SRC[$job]}
  top=${JOB_TOP[$job]}
  OUTFILE[quendral-$job]=$OUT/Q${job^^}.TXT
  CMD[quendral-$job]="$(q "$BIN") $(q "$src") $(q "${OUTFILE[quendral-$job]}")${JOB_ARG[$job]} > /dev/null"
  for tool in sed perl python replace bbe; do
    OUTFILE[$tool-$job]=$OUT/$tool-$job.txt
    CMD[$tool-$job]=$("${tool}_cmd" "$src" "${OUTFILE[$tool-$job]}" 0 "$top")
  done
  for tool in "${TOOLS[@]}"; do NAMES+=("$tool-$job"); done
done

# --- floor: quendral against the replay of its own system calls -----------

# Cases: name, title, source, highest pair, where the report lines go.
FLOOR_CASES=(none1 none10 dense1 dense1file dense10 dense10file)
declare -A F_TITLE=([none1]="1 pair, no occurrences" [none10]="10 pairs, no occurrences"
  [dense1]="1 pair, an occurrence every 100 bytes, report to /dev/null"
  [dense1file]="1 pair, dense, report to a file"
  [dense10]="10 pairs, dense, report to /dev/null" [dense10file]="10 pairs, dense, report to a file")
declare -A F_SRC=([none1]=$NONE [none10]=$NONE [dense1]=$DENSE [dense1file]=$DENSE
  [dense10]=$DENSE [dense10file]=$DENSE)
declare -A F_TOP=([none1]=0 [none10]=9 [dense1]=0 [dense1file]=0 [dense10]=9 [dense10file]=9)
declare -A F_SHORT=([none1]=N1 [none10]=N10 [dense1]=D1 [dense1file]=D1F [dense10]=D10
  [dense10file]=D10F)
declare -A F_MODE=([none1]=null [none10]=null [dense1]=null [dense1file]=file
  [dense10]=null [dense10file]=file)
F=$W/floor
mkdir -p "$F/small"
: >"$F/EMPTY.TXT"
for top in 0 9; do # what quendral writes before its first block
  PATH="$W/cfg:/usr/bin:/bin" "$BIN" "$F/EMPTY.TXT" "$F/EMPTY.OUT" $top >"$F/preamble$top.txt"
done
head -c $((3 * 1048576)) "$NONE" >"$F/small/NONE.TXT"
head -c $((3 * 1048576)) "$DENSE" >"$F/small/DENSE.TXT"
# Writes one case line: the two commands, on the given source.
floor_case() { # case source schedule
  local c=$1 src=$2 sched=$3 log=/dev/null rlog=/dev/null
  if [[ ${F_MODE[$c]} == file ]]; then log=$OUT/q-$c.log rlog=$OUT/r-$c.log; fi
  printf '%s\t%s\t%s\t%s\n' "$c" "${F_TITLE[$c]}" \
    "$(q "$BIN") $(q "$src") $(q "$OUT/Q${F_SHORT[$c]}.TXT") ${F_TOP[$c]} > $(q "$log")" \
    "$(q "$REPLAY") $(q "$W/cfg/Quendral.InI") $(q "$src") $(q "$OUT/R${F_SHORT[$c]}.TXT") $(q "$(dirname "$src")") $(q "$OUT") 9<$(q "$sched") > $(q "$rlog")"
}
echo "bench: scheduling the floor's system calls" >&2
: >"$F/cases.tsv"
: >"$F/small.tsv"
for c in "${FLOOR_CASES[@]}"; do
  src=${F_SRC[$c]}
  small=$F/small/$(basename "$src")
  for s in "$src" "$small"; do
    python3 "$ROOT/bench/replay_plan.py" "$s" "$W/cfg/Quendral.InI" "$W/cfg/pairs.txt" \
      "${F_TOP[$c]}" "$F/preamble${F_TOP[$c]}.txt" "${F_MODE[$c]}" "$s.$c.schedule"
  done
  floor_case "$c" "$src" "$src.$c.schedule" >>"$F/cases.tsv"
  floor_case "$c" "$small" "$small.$c.schedule" >>"$F/small.tsv"
done
export QUENDRAL_FLOOR_PATH="$W/cfg:/usr/bin:/bin"
echo "bench: checking that the floor makes quendral's system calls" >&2
python3 "$ROOT/bench/floor.py" check "$F/small.tsv" || die "the replay's system calls are not quendral's"

# --- check: every tool's output is quendral's -----------------------------

# Runs one command under GNU time; its peak memory goes to rss/NAME.
timed() { # name command [stdout file]
  /usr/bin/time -v -o "$W/rss/$1" sh -c "$2" >"${3:-/dev/null}" ||
    die "'$1' failed: $2"
}
max_rss_kib() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$W/rss/$1"; }

echo "bench: checking that all tools give quendral's output" >&2
cat "$SPARSE" "$DENSE" "$SMALL" >/dev/null # into the page cache
for job in "${JOBS[@]}"; do
  log=$W/out/quendral-$job.log
  # quendral's own report lines are kept here, for the occurrence count.
  timed "quendral-$job" "${CMD[quendral-$job]% > /dev/null}" "$log"
  reported=$(grep -c 'InIOldStr' "$log" || true)
  if ((reported != JOB_EXPECT[$job])); then
    die "quendral ($job) reported $reported occurrences, $((JOB_EXPECT[$job])) were placed; see $log"
  fi
  for tool in sed perl python replace bbe; do
    timed "$tool-$job" "${CMD[$tool-$job]}"
    if ! cmp -s "${OUTFILE[quendral-$job]}" "${OUTFILE[$tool-$job]}"; then
      QUENDRAL_BENCH_KEEP=1
      trap - EXIT
      die "$tool and quendral disagree on '${JOB_TITLE[$job]}':
  quendral: ${CMD[quendral-$job]}
  $tool: ${CMD[$tool-$job]}
  $(cmp "${OUTFILE[quendral-$job]}" "${OUTFILE[$tool-$job]}" 2>&1 | head -1)
  (data kept in $W)"
    fi
  done
done
for name in cat dd; do
  timed "$name" "${CMD[$name]}"
  cmp -s "$SPARSE" "$OUT/$name.txt" || die "'$name' did not copy the input: ${CMD[$name]}"
done

# Peak memory of quendral, all ten pairs, on 1 MiB and on the full input.
# The figure moves by a few hundred KiB from run to run (where the loader
# and libc land), so each size is measured several times.
MEM_RUNS=5
# quendral runs directly under time here, without a shell in between.
for ((i = 1; i <= MEM_RUNS; i++)); do
  /usr/bin/time -v -o "$W/rss/mem-small-$i" "$BIN" "$SMALL" "$OUT/QSMALL.TXT" >/dev/null
  /usr/bin/time -v -o "$W/rss/mem-large-$i" "$BIN" "$SPARSE" "$OUT/QLARGE.TXT" >/dev/null
done

# --- timing ----------------------------------------------------------------

# Other work on the machine shows up as noise in every figure: say so.
LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
if awk -v l="$LOAD_BEFORE" -v n="$(nproc)" 'BEGIN { exit !(l > n / 4) }'; then
  echo "bench: warning: load average $LOAD_BEFORE on $(nproc) cores; the figures will be noisy" >&2
fi
HF_ARGS=()
for name in "${NAMES[@]}"; do HF_ARGS+=(-n "$name" "${CMD[$name]}"); done
echo "bench: timing ${#NAMES[@]} commands, $RUNS runs each" >&2
# Each run starts with no dirty output pages waiting for write-back, so no run
# pays for the previous one's writes.
hyperfine --warmup 1 --runs "$RUNS" --prepare sync --export-json "$W/hyperfine.json" "${HF_ARGS[@]}" >&2
echo "bench: timing quendral against its floor, $FLOOR_RUNS alternating repetitions" >&2
python3 "$ROOT/bench/floor.py" time "$F/cases.tsv" "$FLOOR_RUNS" "$F/table.md" >&2
# Both sides made outputs of the same sizes: the same job.
for c in "${FLOOR_CASES[@]}"; do
  a=$(stat -c %s "$OUT/Q${F_SHORT[$c]}.TXT") b=$(stat -c %s "$OUT/R${F_SHORT[$c]}.TXT")
  ((a == b)) || die "floor case $c: quendral wrote $a bytes, the replay $b"
  if [[ ${F_MODE[$c]} == file ]]; then
    a=$(stat -c %s "$OUT/q-$c.log") b=$(stat -c %s "$OUT/r-$c.log")
    ((a == b)) || die "floor case $c: quendral's report lines are $a bytes, the replay's $b"
  fi
done
LOAD_AFTER=$(cut -d' ' -f1 /proc/loadavg)

# --- table -----------------------------------------------------------------

{
  for name in "${NAMES[@]}"; do
    printf 'rss\t%s\t%s\n' "$name" "$(max_rss_kib "$name")"
  done
  for ((i = 1; i <= MEM_RUNS; i++)); do
    printf 'mem\t%s\t%s\n' small "$(max_rss_kib mem-small-$i)" large "$(max_rss_kib mem-large-$i)"
  done
  for job in "${JOBS[@]}"; do
    printf 'job\t%s\t%s\t%s\n' "$job" "${JOB_TITLE[$job]}" "${JOB_EXPECT[$job]}"
  done
  for tool in "${TOOLS[@]}"; do printf 'tool\t%s\t%s\n' "$tool" "${TOOL_TITLE[$tool]}"; done
  printf 'cmd\t%s\t%s\n' cat "${CMD[cat]}" dd "${CMD[dd]}"
  for job in "${JOBS[@]}"; do
    for tool in "${TOOLS[@]}"; do printf 'cmd\t%s\t%s\n' "$tool-$job" "${CMD[$tool-$job]}"; done
  done
} >"$W/facts.tsv"

CPU=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
{
  echo "# quendral benchmark"
  echo
  echo "Machine: $CPU, $(nproc) cores, Linux $(uname -r); $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo "quendral $COMMIT, $(sed --version | head -1), perl $(perl -e 'print $^V'),"
  echo "$(bbe --version 2>&1 | head -1), replace from $(dpkg-query -W -f '${Package} ${Version}' mariadb-client 2>/dev/null || echo mariadb-client),"
  echo "$(hyperfine --version); median of $RUNS runs after one warm-up run, \`sync\` before each run,"
  echo "inputs in the page cache, user and system CPU time as means, max RSS from one run under"
  echo "\`/usr/bin/time -v sh -c ...\` (the larger of sh and the tool),"
  echo "outputs to files on $(fstype "$W") ($(df -P "$W" | awk 'NR == 2 { print $1 }')); load average $LOAD_BEFORE before"
  echo "and $LOAD_AFTER after the timing."
  echo
  echo "Inputs: $MIB MiB of English-like text (words, blanks, punctuation, CR LF lines), made by"
  echo "\`bench/gendata.py\` (seeded). The ten pairs turn British spellings into American ones"
  echo "(colour -> color, ..., travelled -> traveled). The sparse input holds ${SPARSE_COUNTS[0]}"
  echo "occurrences of each pair; the dense one holds pair 0 every $((BYTES / DENSE_COUNTS[0])) bytes"
  echo "(${DENSE_COUNTS[0]} occurrences). No occurrence crosses a 29999-byte block boundary, so all"
  echo "tools produce the same output, which is checked with \`cmp\` before timing."
  echo "\`cat\` is the copy limit (GNU cat copies with copy_file_range, inside the kernel); \`dd bs=29999\`"
  echo "is the same copy as one read and one write per 29999-byte block, the block loop's own requests,"
  echo "which the Linux program hands over in larger pieces (reads of 256 KiB, writes of 1 MiB into"
  echo "room reserved first, nothing written to /dev/null)."
  echo "sha256: sparse $(sha256sum "$SPARSE" | cut -c1-16)…, dense $(sha256sum "$DENSE" | cut -c1-16)…"
  echo
  echo "## Against the floor"
  echo
  echo "The floor is \`bench/replay\`: the very system calls that quendral makes for the case (the"
  echo "opens, the read of the configuration, the source's reads of 256 KiB and the size asked at"
  echo "every block, the changes of directory around every block (by fchdir, to the directories"
  echo "held open), every write of standard output (none to /dev/null; report lines behind a gathered"
  echo "write held as quendral holds them) and of the destination's gathered pieces, the room reserved"
  echo "for the destination and given back, in the same order"
  echo "and with the same sizes; checked with strace against quendral's own on the first 3 MiB of"
  echo "each input), with no scan, no formatting and no copy between them. Median of $FLOOR_RUNS"
  echo "repetitions, each running quendral and then the floor for every case in turn, \`sync\` before"
  echo "each run; the ratio is the median of the per-repetition ratios. The no-occurrence cases run"
  echo "on $MIB MiB without any occurrence, the dense ones on the dense input (pair 0 every"
  echo "$((BYTES / DENSE_COUNTS[0])) bytes) with pair 0 alone or with all ten pairs in use."
  echo
  cat "$F/table.md"
  echo
  python3 - "$F/table.md.tsv" <<'EOF'
import sys
r = {}
for line in open(sys.argv[1]):
    name, ratio, q, floor = line.rstrip("\n").split("\t")
    r[name] = (float(ratio), float(q))
print("| Goal | Reached |")
print("|---|---|")
for name, limit in (("none1", 1.05), ("none10", 1.05), ("dense1", 1.15), ("dense1file", 1.15),
                    ("dense10", 1.15), ("dense10file", 1.15)):
    ok = "yes" if r[name][0] <= limit else "no"
    print(f"| {name}: at most {limit} × floor | {ok}: {r[name][0]:.3f} |")
ten = r["none10"][1] / r["none1"][1]
print(f"| 10 pairs without occurrences within 1.1 × 1 pair | {'yes' if ten <= 1.1 else 'no'}: {ten:.3f} |")
EOF
  echo
  echo "## Against other tools"
  echo
  python3 - "$W/hyperfine.json" "$W/facts.tsv" "$MIB" "$BIN_ORIGIN" <<'EOF'
import json, sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
mib = int(sys.argv[3])
rss, mem, jobs, tools, cmds = {}, {}, [], [], {}
for line in open(sys.argv[2]):
    f = line.rstrip("\n").split("\t")
    if f[0] == "rss": rss[f[1]] = int(f[2])
    elif f[0] == "mem": mem.setdefault(f[1], []).append(int(f[2]))
    elif f[0] == "job": jobs.append((f[1], f[2], int(f[3])))
    elif f[0] == "tool": tools.append((f[1], f[2]))
    elif f[0] == "cmd": cmds[f[1]] = f[2]

cat = results["cat"]["median"]
def mibs(kib): return f"{kib / 1024:.1f}"
print("| Job | Tool | Median (s) | ± σ (s) | user + sys (s) | MiB/s | × cat | quendral faster by | Max RSS (MiB) |")
print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
def sd(r): return "–" if r["stddev"] is None else f"{r['stddev']:.3f}"
def cpu(r): return f"{r['user']:.3f} + {r['system']:.3f}"
for name, title in (("cat", "cat"), ("dd", "dd bs=29999")):
    r = results[name]
    print(f"| copy | {title} | {r['median']:.3f} | {sd(r)} | {cpu(r)} | {mib / r['median']:.0f} | {r['median'] / cat:.2f} | | {mibs(rss[name])} |")
goals = []
for job, title, expect in jobs:
    qm = results[f"quendral-{job}"]["median"]
    slowest_gap = None
    for tool, ttitle in tools:
        r = results[f"{tool}-{job}"]
        m = r["median"]
        faster = "" if tool == "quendral" else f"{m / qm:.1f} ×"
        if tool != "quendral":
            slowest_gap = m / qm if slowest_gap is None else min(slowest_gap, m / qm)
        name = f"**{ttitle}**" if tool == "quendral" else ttitle
        print(f"| {title} ({expect} occ.) | {name} | {m:.3f} | {sd(r)} | {cpu(r)} | {mib / m:.0f} | {m / cat:.2f} | {faster} | {mibs(rss[f'{tool}-{job}'])} |")
    goals.append((job, title, qm / cat, slowest_gap))

print()
def span(v): return f"{min(v)}–{max(v)} KiB" if min(v) != max(v) else f"{v[0]} KiB"
print(f"Peak memory of quendral (ten pairs, max RSS from `/usr/bin/time -v`, "
      f"{len(mem['small'])} runs each): 1 MiB input {span(mem['small'])}, "
      f"{mib} MiB input {span(mem['large'])}.")
print()
print("| Goal | Reached |")
print("|---|---|")
limits = {"one": 1.0, "ten": 1.1}
for job, title, ratio, gap in goals:
    if job in limits:
        ok = "yes" if ratio <= limits[job] else "no"
        print(f"| quendral {title}: at most {limits[job]} × cat | {ok}: {ratio:.2f} × cat |")
for job, title, ratio, gap in goals:
    if job == "dense":
        ahead = results["perl-dense"]["median"] / results["quendral-dense"]["median"]
        ok = "yes" if ahead > 1 else "no"
        print(f"| quendral {title}, report to /dev/null: ahead of perl | {ok}: perl takes {ahead:.2f} × quendral's time |")
for job, title, ratio, gap in goals:
    ok = "yes" if gap >= 3 else "no"
    print(f"| {title}: at least 3 × faster than sed, perl, python, replace and bbe | {ok}: at least {gap:.1f} × |")
# The same within the run-to-run spread: the two ranges overlap.
small, large = mem["small"], mem["large"]
same = min(large) <= max(small) and min(small) <= max(large)
print(f"| peak memory the same for 1 MiB and {mib} MiB | {'yes' if same else 'no'}: "
      f"{span(small)} and {span(large)} |")
print()
print(f"Commands (`$Q` is a copy of {sys.argv[4]}, `$D` the data directory; quendral finds Quendral.InI")
print("through `PATH`):")
print()
print("```sh")
for name, c in cmds.items():
    print(c)
print("```")
EOF
} >"$W/RESULTS.md"

# Paths of this run's data directory and binary are shortened in the record.
# The tables of the other benchmarks (scan_ways.sh, dos_speed.py), from the
# line "<!-- other benchmarks -->" on, stay as they are.
others=""
if [ -f "$RESULTS" ]; then others=$(sed -n '/^<!-- other benchmarks -->$/,$p' "$RESULTS"); fi
sed -e "s|$BIN|\$Q|g" -e "s|$W|\$D|g" "$W/RESULTS.md" >"$RESULTS"
[ -z "$others" ] || printf '\n%s\n' "$others" >>"$RESULTS"
cat "$RESULTS"
