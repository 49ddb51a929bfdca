#!/usr/bin/env python3
"""A batch file, run by Wine's cmd.exe, calls QUENDRAL.EXE as users' batch
files do and branches on IF ERRORLEVEL: a copy that succeeds (0), a usage
error (the destination not set, 20) and a refused self-copy (23), with the
configuration found along a PATH that the batch file sets.

Usage: batch_test.py --exe build/win64/QUENDRAL.EXE --launcher build/win64/LAUNCH.EXE
                     --prefix DIR --drive DIR --folder B64
Exit status 77: the Wine loader for this build is missing (the reason is
printed).
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_env  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402

BATCH = r"""@echo off
{drive}
cd {folder}
set PATH={folder}\CFG
QUENDRAL.EXE IN.TXT OUT.TXT > RUN1.LOG
IF ERRORLEVEL 1 GOTO copyfailed
echo copy: done
GOTO usage
:copyfailed
echo copy: failed
:usage
QUENDRAL.EXE IN.TXT > RUN2.LOG
IF ERRORLEVEL 21 GOTO usagewrong
IF ERRORLEVEL 20 GOTO usagedone
:usagewrong
echo usage: wrong status
GOTO self
:usagedone
echo usage: destination not set
:self
QUENDRAL.EXE IN.TXT in.txt > RUN3.LOG 2> SCREEN3.LOG
IF ERRORLEVEL 24 GOTO selfwrong
IF ERRORLEVEL 23 GOTO selfrefused
:selfwrong
echo self-copy: wrong status
GOTO end
:selfrefused
echo self-copy: refused
:end
"""

WANT_SAID = b"copy: done\r\nusage: destination not set\r\nself-copy: refused\r\n"


def want_files(win_folder):
    """The files afterwards; the refusal's two lines of standard error, the
    second with the source's full name."""
    return {
        "OUT.TXT": b"heLLo\r\n",
        "IN.TXT": b"hello\r\n",
        "SCREEN3.LOG": b"Error: Can not be copied into itself\r\n"
                       b"QUENDRAL: copying %s%s\\IN.TXT: Can not be copied into itself\r\n"
                       % (wine_env.DRIVE.encode(), win_folder.encode()),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--launcher", required=True, help="a program of the same width, to probe Wine")
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--loader-optional", action="store_true",
                    help="a Wine that cannot start this build skips the test (the 32-bit loader)")
    ap.add_argument("--drive", required=True)
    ap.add_argument("--folder", required=True)
    opts = ap.parse_args()
    prefix = os.path.abspath(opts.prefix)
    folder = os.path.join(opts.drive, opts.folder)
    win_folder = "\\" + opts.folder
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "CFG"))
    shutil.copy(opts.exe, os.path.join(folder, "QUENDRAL.EXE"))
    shutil.copy(opts.launcher, os.path.join(folder, "LAUNCH.EXE"))
    missing = wine_env.loader_missing(prefix, "%s%s\\LAUNCH.EXE" % (wine_env.DRIVE, win_folder))
    if missing:
        if not opts.loader_optional:
            print("FAIL " + missing)
            return 1
        print("SKIP the batch file: " + missing)
        return SKIP
    with open(os.path.join(folder, "CFG", "Quendral.InI"), "wb") as f:
        f.write(b"NumUseStr=0\r\nOldText0=ll\r\nNewText0=LL\r\n")
    with open(os.path.join(folder, "IN.TXT"), "wb") as f:
        f.write(b"hello\r\n")
    batch = BATCH.format(drive=wine_env.DRIVE, folder=win_folder).replace("\n", "\r\n")
    with open(os.path.join(folder, "TEST.BAT"), "wb") as f:
        f.write(batch.encode("ascii"))
    try:
        proc = wine_env.run(prefix, "cmd", ["/c", "%s%s\\TEST.BAT" % (wine_env.DRIVE, win_folder)],
                            300)
    except subprocess.TimeoutExpired:
        print("FAIL cmd.exe did not end within 300 s")
        return 1
    faults = []
    if proc.stdout != WANT_SAID:
        faults.append("the batch file said %r, expected %r" % (proc.stdout, WANT_SAID))
    for name, want in want_files(win_folder).items():
        path = os.path.join(folder, name)
        got = open(path, "rb").read() if os.path.isfile(path) else None
        if got != want:
            faults.append("%s holds %r, expected %r" % (name, got, want))
    for f in faults:
        print("FAIL " + f)
    if not faults:
        print("ok   the batch file branched on IF ERRORLEVEL for 0, 20 and 23")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
