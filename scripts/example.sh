#!/bin/sh
# Sets up, builds and runs QUENDRAL on the bundled example.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target quendral >/dev/null
cd examples
status=0
../build/quendral LETTER.TXT ../build/LETTER.OUT || status=$?
echo "--- exit status $status; build/LETTER.OUT holds:"
cat ../build/LETTER.OUT
