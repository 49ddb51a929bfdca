#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time over its
# corpus. Ends with "N passed, N failed" (the targets that found nothing,
# those that found a fault); fails when a target finds anything.
#
#   fuzz/run.sh                        every target, 60 s each
#   FUZZ_SECONDS=3600 fuzz/run.sh scan_fuzzer    one target for an hour
#
# Settings:
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_JOBS     targets run at once (default: the number of cores)
#   FUZZ_BUILD    build directory (default build-fuzz)
#
# The seeds in fuzz/corpus/<target>/ are read and never written; the inputs
# a run adds go to $FUZZ_BUILD/corpus/<target>/ and are kept for the next
# run. A finding is written to $FUZZ_BUILD/findings/<target>-crash-...
# (or -timeout-, -oom-), the log to $FUZZ_BUILD/logs/<target>.log.
set -eu
cd "$(dirname "$0")/.." || exit 1
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD:-build-fuzz}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUENDRAL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd fuzz && for f in ./*_fuzzer.cpp; do basename "$f" .cpp; done)
fi
mkdir -p "$build/findings" "$build/logs"

# The longest input each target reads in full.
max_len() {
  case "$1" in
    config_fuzzer) echo 4400 ;;
    scan_fuzzer) echo 36000 ;;
    split_fuzzer) echo 603 ;;
    *) echo 300 ;;
  esac
}

run_one() {
  t=$1
  mkdir -p "$build/corpus/$t"
  dict=""
  [ -f "fuzz/$t.dict" ] && dict="-dict=fuzz/$t.dict"
  # shellcheck disable=SC2086
  "$build/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=30 \
    -rss_limit_mb=2048 -use_value_profile=1 -print_final_stats=1 $dict \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" \
    >"$build/logs/$t.log" 2>&1
}

failed=""
pids=""
running=0
finish() {
  for p in $pids; do
    t=${p#*:}
    if wait "${p%%:*}"; then
      echo "fuzz: $t: $(grep -E '^stat::number_of_executed_units' "$build/logs/$t.log" | awk '{print $2}') inputs, nothing found"
    else
      failed="$failed $t"
      echo "fuzz: $t FOUND A FAULT ($build/logs/$t.log):"
      grep -E -A 14 '^==[0-9]+==ERROR|^MISMATCH|deadly signal|^SUMMARY' "$build/logs/$t.log" | head -n 30
      grep -E 'Test unit written to|^SUMMARY' "$build/logs/$t.log" | tail -n 2
    fi
  done
  pids=""
  running=0
}
for t in $targets; do
  [ -x "$build/$t" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  echo "fuzz: $t for $seconds s"
  run_one "$t" &
  pids="$pids $!:$t"
  running=$((running + 1))
  [ "$running" -ge "$jobs" ] && finish
done
finish

found=$(printf '%s' "$failed" | wc -w)
if [ -n "$failed" ]; then
  echo "fuzz: findings in:$failed"
  echo "fuzz: the inputs are in $build/findings/; replay one with $build/<target> <file>"
fi
# One target passes where it found nothing.
echo "$(($(printf '%s' "$targets" | wc -w) - found)) passed, $found failed"
[ "$found" -eq 0 ]
