#!/usr/bin/env python3
"""Runs SCANCHK.EXE (scan_check.cpp) in one DOSBox session and passes on its
line and its status.

Usage: run_scan_check.py --exe build/dos/SCANCHK.EXE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    opts = ap.parse_args()
    drive = tempfile.mkdtemp(prefix="quendral-scancheck-")
    try:
        shutil.copy(opts.exe, os.path.join(drive, "SCANCHK.EXE"))
        with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
            # The status as a file: IF ERRORLEVEL n is true for n and above.
            f.write(b"@ECHO OFF\r\nSCANCHK.EXE > SCANCHK.OUT\r\n"
                    b"IF ERRORLEVEL 1 GOTO FAILED\r\nECHO 0 > STATUS.TXT\r\nGOTO END\r\n"
                    b":FAILED\r\nECHO 1 > STATUS.TXT\r\n:END\r\n")
        subprocess.run([os.path.join(HERE, "run_dosbox.sh"), drive], check=True)

        def read(name):
            path = os.path.join(drive, name)
            return open(path, "rb").read().decode("latin-1") if os.path.exists(path) else ""

        out = read("SCANCHK.OUT")
        sys.stdout.write(out)
        status = read("STATUS.TXT").strip()
        if status != "0" or "the same results" not in out:
            print("FAIL: SCANCHK.EXE ended with %s" % (status or "no status"))
            return 1
        return 0
    finally:
        shutil.rmtree(drive, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
