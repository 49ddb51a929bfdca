#!/bin/sh
# Sets up, builds from nothing and runs every test: the release build, then
# the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a bounded time.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
rm -rf build build-asan build-fuzz
cmake -S . -B build
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
cmake -S . -B build-asan -DQUENDRAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

# --- Fuzzing ---------------------------------------------------------------
# Built with clang apart from the builds above; every target of fuzz/ runs
# for FUZZ_SECONDS (default 60) over its seeds, as many at once as there are
# cores (fuzz/run.sh, docs/fuzzing.md).
scripts/setup.sh clang libclang-rt-dev
FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_BUILD=build-fuzz fuzz/run.sh
