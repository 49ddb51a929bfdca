#!/usr/bin/env python3
"""The QUENDRAL.EXE inside QUENDRAL.ZIP runs the sample in DOSBox.

The zip is unpacked as a DOS user would (C:\\QUENDRAL), its BIN is put on
PATH, and the program copies the bundled example letter in another
directory: the sample configuration beside the executable must be found
along PATH, and the letter must come out with its replacements.
Exit 77: cannot run here (no DOS build, no DOSBox).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

ap = argparse.ArgumentParser()
ap.add_argument("--exe", required=True)
ap.add_argument("--zip", required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()

if not os.path.isfile(args.exe) or not os.path.isfile(args.zip):
    print("skipped: the DOS package has not been built")
    sys.exit(77)
if shutil.which("dosbox") is None:
    print("skipped: dosbox is not installed")
    sys.exit(77)

EXPECTED_OUT = (b"\r\nQUENDRAL - copies a file, replacing literal byte strings\r\n"
                b"  v1.2  byte-exact, block by block, pairs from Quendral.InI\r\n"
                b"    > NumUseStr Value: 2\r\n"
                b'    > String InIOldStr0 found in file: "LETTER.TXT" at position: 0x14\r\n'
                b'    > String InIOldStr2 found in file: "LETTER.TXT" at position: 0x22\r\n'
                b'    > String InIOldStr1 found in file: "LETTER.TXT" at position: 0x35\r\n'
                b'    > String InIOldStr0 found in file: "LETTER.TXT" at position: 0x3F\r\n')
EXPECTED_LETTER = (b"Dear reader,\r\n\r\n"
                   b"The color of the center panel is my favorite color.\r\n")

drive = tempfile.mkdtemp(prefix="quendral-doszip-")
try:
    with zipfile.ZipFile(args.zip) as z:
        z.extractall(os.path.join(drive, "QUENDRAL"))
    os.makedirs(os.path.join(drive, "WORK"))
    shutil.copy(os.path.join(args.source, "examples", "LETTER.TXT"),
                os.path.join(drive, "WORK", "LETTER.TXT"))
    # ERRORLEVEL n is true for every status of n or more: the first line
    # that matches, from the top, names the status.
    levels = "".join("IF ERRORLEVEL %d GOTO S%d\r\n" % (n, n) for n in range(255, 0, -1))
    labels = "".join(":S%d\r\nECHO %d> C:\\STATUS.TXT\r\nGOTO END\r\n" % (n, n)
                     for n in range(255, 0, -1))
    bat = ("@ECHO OFF\r\nSET PATH=C:\\QUENDRAL\\BIN\r\nCD \\WORK\r\n"
           "QUENDRAL LETTER.TXT OUT.TXT > C:\\RUN.OUT < NUL\r\n" + levels +
           "ECHO 0> C:\\STATUS.TXT\r\nGOTO END\r\n" + labels + ":END\r\n")
    with open(os.path.join(drive, "RUN.BAT"), "w", newline="") as f:
        f.write(bat)
    script = os.path.join(args.source, "tests", "dos", "run-dosbox.sh")
    rc = subprocess.call(["sh", script, drive])
    faults = []
    if rc != 0:
        faults.append("the DOSBox session did not end by itself (%d)" % rc)

    def read(*parts):
        path = os.path.join(drive, *parts)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    status = (read("STATUS.TXT") or b"?").strip()
    if status != b"0":
        faults.append("exit status %r, expected 0" % status)
    if read("RUN.OUT") != EXPECTED_OUT:
        faults.append("standard output %r, expected %r" % (read("RUN.OUT"), EXPECTED_OUT))
    if read("WORK", "OUT.TXT") != EXPECTED_LETTER:
        faults.append("OUT.TXT holds %r, expected %r" % (read("WORK", "OUT.TXT"), EXPECTED_LETTER))
    for f in faults:
        print("FAILED: " + f)
    print("dos zip run: %d passed, %d failed" % (0 if faults else 1, 1 if faults else 0))
    sys.exit(1 if faults else 0)
finally:
    shutil.rmtree(drive, ignore_errors=True)
