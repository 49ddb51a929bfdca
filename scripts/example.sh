#!/bin/sh
# Sets up, builds and runs QUENDRAL on the bundled example: only what the
# Linux program needs is installed and built. One line per step; the output
# of the package manager and the build is in build-logs/example.log, shown
# only when a step fails.
set -eu
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh
scripts/setup.sh --native
step "build: configuring build/" cmake -S . -B build -DQUENDRAL_TESTS=OFF
step "build: compiling build/quendral" cmake --build build -j"$(nproc)" --target quendral
echo "run: quendral LETTER.TXT ../build/LETTER.OUT in examples/ (pairs from examples/Quendral.InI)"
cd examples || exit 1
status=0
../build/quendral LETTER.TXT ../build/LETTER.OUT || status=$?
echo "--- exit status $status; build/LETTER.OUT holds:"
cat ../build/LETTER.OUT
