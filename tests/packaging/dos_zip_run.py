#!/usr/bin/env python3
"""The QUENDRAL.EXE inside QUENDRAL.ZIP runs the sample in DOSBox.

The zip is unpacked as a DOS user would (C:\\QUENDRAL), its BIN is put on
PATH, and the program is run in another directory, twice: first without a
configuration there, where it must find none (the package puts no
QUENDRAL.INI along PATH), then after the example's letter and sample
configuration were copied there from the package's documentation, where
the letter must come out with its replacements.
Exit 77: cannot run here (no DOS build, no DOSBox).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402
import version  # noqa: E402

ap = argparse.ArgumentParser()
ap.add_argument("--exe", required=True)
ap.add_argument("--zip", required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()

if not os.path.isfile(args.exe) or not os.path.isfile(args.zip):
    print("skipped: the DOS package has not been built")
    sys.exit(SKIP)
if shutil.which("dosbox") is None:
    print("skipped: dosbox is not installed")
    sys.exit(SKIP)

EXPECTED_OUT = (b"\r\nQUENDRAL - copies a file, replacing literal byte strings\r\n"
                b"  v" + version.upstream().encode() +
                b"  byte-exact, block by block, pairs from Quendral.InI\r\n"
                b"    > NumUseStr Value: 2\r\n"
                b'    > String InIOldStr0 found in file: "LETTER.TXT" at position: 0x14\r\n'
                b'    > String InIOldStr2 found in file: "LETTER.TXT" at position: 0x22\r\n'
                b'    > String InIOldStr1 found in file: "LETTER.TXT" at position: 0x35\r\n'
                b'    > String InIOldStr0 found in file: "LETTER.TXT" at position: 0x3F\r\n')
NOT_FOUND = b"INI file Quendral.InI not found in CurrDir || DOS Environment\r\n"
EXPECTED_LETTER = (b"Dear reader,\r\n\r\n"
                   b"The color of the center panel is my favorite color.\r\n")

drive = tempfile.mkdtemp(prefix="quendral-doszip-")
try:
    with zipfile.ZipFile(args.zip) as z:
        z.extractall(os.path.join(drive, "QUENDRAL"))
    os.makedirs(os.path.join(drive, "WORK"))

    def record_status(run):
        """Batch lines that write the status of the last program to
        C:\\STATUSrun.TXT. ERRORLEVEL n is true for every status of n or
        more: the first line that matches, from the top, names the status."""
        levels = "".join("IF ERRORLEVEL %d GOTO R%dS%d\r\n" % (n, run, n) for n in range(255, 0, -1))
        labels = "".join(":R%dS%d\r\nECHO %d> C:\\STATUS%d.TXT\r\nGOTO R%dEND\r\n"
                         % (run, n, n, run, run) for n in range(255, 0, -1))
        return (levels + "ECHO 0> C:\\STATUS%d.TXT\r\nGOTO R%dEND\r\n" % (run, run) + labels +
                ":R%dEND\r\n" % run)

    bat = ("@ECHO OFF\r\nSET PATH=C:\\QUENDRAL\\BIN\r\nCD \\WORK\r\n"
           "ECHO x> LETTER.TXT\r\n"
           "QUENDRAL LETTER.TXT OUT.TXT > C:\\RUN1.OUT < NUL\r\n" + record_status(1) +
           "COPY C:\\QUENDRAL\\DOC\\QUENDRAL\\EXAMPLES\\*.* . > NUL\r\n"
           "QUENDRAL LETTER.TXT OUT.TXT > C:\\RUN.OUT < NUL\r\n" + record_status(2))
    with open(os.path.join(drive, "RUN.BAT"), "w", newline="") as f:
        f.write(bat)
    script = os.path.join(args.source, "tests", "dos", "run_dosbox.sh")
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

    status = (read("STATUS1.TXT") or b"?").strip()
    if status != b"21" or read("RUN1.OUT") != EXPECTED_OUT[:EXPECTED_OUT.index(b"    >")] + NOT_FOUND:
        faults.append("without a configuration in the current directory: status %r and %r, "
                      "expected 21 and nothing found" % (status, read("RUN1.OUT")))
    status = (read("STATUS2.TXT") or b"?").strip()
    if status != b"0":
        faults.append("exit status %r, expected 0" % status)
    if read("RUN.OUT") != EXPECTED_OUT:
        faults.append("standard output %r, expected %r" % (read("RUN.OUT"), EXPECTED_OUT))
    if read("WORK", "OUT.TXT") != EXPECTED_LETTER:
        faults.append("OUT.TXT holds %r, expected %r" % (read("WORK", "OUT.TXT"), EXPECTED_LETTER))
    for f in faults:
        print("FAILED: " + f)
    print("dos zip run: %s" % ("FAILED" if faults else "passed"))
    sys.exit(1 if faults else 0)
finally:
    shutil.rmtree(drive, ignore_errors=True)
