#!/bin/sh
# A coverage report of the Linux program and the core: builds the tree with
# gcov's instrumentation in build-coverage/, runs the unit tests, the
# end-to-end table and the transcripts there (ctest -L '^linux$'),
# and writes with gcovr the lines and branches of src/ that they reach:
# build-coverage/coverage.txt (each file's share and its lines never run)
# and build-coverage/coverage.html (each file's source, marked). A tool for
# finding the paths no test takes, not a test: it fails only when it cannot
# make the report. Installs what it needs (scripts/setup.sh with gcovr).
set -eu
cd "$(dirname "$0")/.." || exit 1
scripts/setup.sh gcovr
dir=build-coverage
rm -rf "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DQUENDRAL_COVERAGE=ON -DQUENDRAL_DOS=OFF \
      -DQUENDRAL_WINDOWS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
# The cases of an unprivileged user or a size limit fail here: the counts
# cannot be written there, and gcov says so on standard error.
(cd "$dir" && ctest -j"$(nproc)" -L '^linux$' >ctest.out 2>&1) ||
  echo "coverage: some tests failed (see $dir/ctest.out); the report covers what ran"
# The program's own sources only: the tests and the fuzz targets are not
# what is measured.
gcovr --root . --filter 'src/' --exclude-directories "$dir/CMakeFiles/[0-9][^/]*" \
      --object-directory "$dir" --txt "$dir/coverage.txt" \
      --html-details "$dir/coverage.html" --print-summary
echo "coverage: $dir/coverage.txt, $dir/coverage.html"
