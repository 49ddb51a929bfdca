#!/bin/sh
# Every shell script of the tree under shellcheck and every Python file
# under pyflakes, with no finding left (a finding that is no fault carries a
# directive that says why). Skipped where either tool is missing (Debian
# packages shellcheck and pyflakes3).
set -eu
cd "$(dirname "$0")/.." || exit 1
# The status of a test that cannot run here.
skip=$(sed -n 's/^SKIP = //p' tests/support/status.py)
git rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit "$skip"; }
for tool in shellcheck pyflakes3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit "$skip"; }
done
git ls-files -z '*.sh' | xargs -0 shellcheck -f gcc
git ls-files -z '*.py' | xargs -0 pyflakes3
echo "lint: $(git ls-files '*.sh' | wc -l) shell scripts, $(git ls-files '*.py' | wc -l) Python files, no finding"
