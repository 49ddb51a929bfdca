#!/bin/sh
# Fails when a C++ file of src/, tests/ or fuzz/ is not as .clang-format
# writes it, naming each such file. Run from anywhere; clang-format -i on a
# file puts it right.
set -eu
cd "$(dirname "$0")/.." || exit 1
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed"; exit 1; }
bad=0
checked=0
for f in $(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' \
             'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h'); do
  [ -f "$f" ] || continue
  checked=$((checked + 1))
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=$((bad + 1))
  fi
done
echo "format: $checked files checked, $bad not formatted"
[ "$bad" -eq 0 ]
