#!/bin/sh
# Sets up, builds from nothing and runs every test.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
rm -rf build
cmake -S . -B build
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
