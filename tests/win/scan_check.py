#!/usr/bin/env python3
"""Runs SCANCHK.EXE (scan_check.cpp) of one Windows build under Wine, from
a folder of the test drive, and passes on its line and its status. A 32-bit
build that Wine cannot start (no 32-bit loader) is skipped with 77 when
--loader-optional is given, as the other 32-bit Windows tests are.

Usage: scan_check.py --exe SCANCHK.EXE --launcher LAUNCH.EXE --prefix DIR
                     --drive DIR --folder NAME [--loader-optional]
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_env  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--launcher", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--drive", required=True)
    ap.add_argument("--folder", required=True)
    ap.add_argument("--loader-optional", action="store_true")
    opts = ap.parse_args()
    prefix = os.path.abspath(opts.prefix)
    folder = os.path.join(opts.drive, opts.folder)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(opts.exe, os.path.join(folder, "SCANCHK.EXE"))
    shutil.copy(opts.launcher, os.path.join(folder, "LAUNCH.EXE"))
    win_folder = "%s\\%s" % (wine_env.DRIVE, opts.folder)
    missing = wine_env.loader_missing(prefix, win_folder + "\\LAUNCH.EXE")
    if missing:
        print(("SKIP: " if opts.loader_optional else "FAIL: ") + missing)
        return SKIP if opts.loader_optional else 1
    proc = wine_env.run(prefix, win_folder + "\\SCANCHK.EXE", [], 300)
    sys.stdout.write(proc.stdout.decode("latin-1"))
    sys.stderr.write(proc.stderr.decode("latin-1"))
    if proc.returncode == 0 and b"the same results" not in proc.stdout:
        print("FAIL: SCANCHK.EXE ended with 0 without its line")
        return 1
    return proc.returncode


if __name__ == "__main__":
    sys.exit(main())
