#!/usr/bin/env python3
"""QUENDRAL.EXE on the CPUs it refuses and on the oldest it runs on.

Each case is one DOSBox-X session (run_dosbox_x.js, the WebAssembly build of
the npm package "emulators" under node) with DOSBox-X's [cpu] cputype set:
on an 8086, an 80186 and a 286 the program must write its one line on
standard output, end with status 25 and create nothing; on a 386 it must do
a real replacement with status 0. The package is installed first into
NPM_DIR from the package.json and package-lock.json in MANIFEST_DIR, unless
that very lock is installed there already.

A session in which the emulator traps (its WebAssembly build does now and
then) is run again, up to TRIES times in all; a session that does not end
in time is a failure of the program (it hangs).

Usage: run_dos_cpu.py --exe build/dos/QUENDRAL.EXE --npm-dir build/dosbox-x
                      --manifest tests/dos/dosbox-x
"""

import argparse
import concurrent.futures
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import version  # noqa: E402
TRIES = 10
TRAPPED = 3  # run_dosbox_x.js: the emulator trapped
SOURCE = b"a cat\r\n"
CONFIG = b"NumUseStr=0\r\nOldText0=cat\r\nNewText0=dog\r\n"


def refused(what):
    return b"QUENDRAL needs a 386 or later processor; this one is %s.\r\n" % what


RAN = (b"\r\nQUENDRAL - copies a file, replacing literal byte strings\r\n"
       b"  v" + version.upstream().encode() +
       b"  byte-exact, block by block, pairs from Quendral.InI\r\n"
       b"    > NumUseStr Value: 0\r\n"
       b'    > String InIOldStr0 found in file: "IN.TXT" at position: 0x2\r\n')

# cputype, standard output, status, destination (None: must not exist)
CASES = [
    ("8086", refused(b"an 8086, 8088 or 80186"), 25, None),
    ("80186", refused(b"an 8086, 8088 or 80186"), 25, None),
    ("286", refused(b"a 286"), 25, None),
    ("386", RAN, 0, b"a dog\r\n"),
]

# ERRORLEVEL n is true for every status of n or more, so each line holds
# the status between two bounds. COMMAND opens a line's redirection even
# when its IF is false: appending keeps the one line that matched.
STATUS_LINES = "".join("IF ERRORLEVEL %d IF NOT ERRORLEVEL %d ECHO [%d]>>STATUS.TXT\r\n"
                       % (n, n + 1, n) for n in range(255))
RUN_BAT = ("QUENDRAL.EXE IN.TXT OUT.TXT > STDOUT.TXT\r\n" + STATUS_LINES +
           "IF ERRORLEVEL 255 ECHO [255]>>STATUS.TXT\r\n")


def install_emulators(npm_dir, manifest_dir):
    """Installs the locked package into npm_dir; returns its folder."""
    package = os.path.join(npm_dir, "node_modules", "emulators")
    lock = os.path.join(npm_dir, "package-lock.json")
    wanted = os.path.join(manifest_dir, "package-lock.json")
    if (os.path.isfile(os.path.join(package, "package.json")) and os.path.isfile(lock)
            and filecmp.cmp(lock, wanted, shallow=False)):
        return package
    for tool in ("node", "npm"):
        if shutil.which(tool) is None:
            sys.exit("%s is not installed (scripts/setup.sh installs it)" % tool)
    os.makedirs(npm_dir, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copyfile(os.path.join(manifest_dir, name), os.path.join(npm_dir, name))
    log_path = os.path.join(npm_dir, "npm-ci.log")
    with open(log_path, "wb") as log:
        rc = subprocess.call(["npm", "ci", "--no-audit", "--no-fund"], cwd=npm_dir,
                             stdout=log, stderr=subprocess.STDOUT)
    if rc != 0:
        with open(log_path, "rb") as log:
            sys.stdout.write(log.read().decode("utf-8", "replace"))
        sys.exit("npm ci in %s failed with status %d" % (npm_dir, rc))
    return package


def read(path):
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def run_case(exe, package, case):
    """Faults of one case; an empty list when it passed."""
    cputype, want_stdout, want_status, want_dest = case
    name = "cputype=%s" % cputype
    for attempt in range(1, TRIES + 1):
        drive = tempfile.mkdtemp(prefix="quendral-cpu-%s-" % cputype)
        try:
            shutil.copyfile(exe, os.path.join(drive, "QUENDRAL.EXE"))
            for file, data in (("IN.TXT", SOURCE), ("Quendral.InI", CONFIG),
                               ("RUN.BAT", RUN_BAT.encode("ascii"))):
                with open(os.path.join(drive, file), "wb") as f:
                    f.write(data)
            session = subprocess.run(["node", os.path.join(HERE, "run_dosbox_x.js"),
                                      package, drive, cputype],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            said = session.stdout.decode("utf-8", "replace").strip()
            if session.returncode == TRAPPED:
                print("%s: try %d: %s; running it again" % (name, attempt, said))
                continue
            if session.returncode != 0:
                return ["%s: the session failed with status %d: %s"
                        % (name, session.returncode, said)]
            faults = []
            got_stdout = read(os.path.join(drive, "STDOUT.TXT"))
            if got_stdout != want_stdout:
                faults.append("%s: standard output %r, expected %r" % (name, got_stdout, want_stdout))
            got_status = read(os.path.join(drive, "STATUS.TXT"))
            if got_status != b"[%d]\r\n" % want_status:
                faults.append("%s: status %r, expected %d" % (name, got_status, want_status))
            got_dest = read(os.path.join(drive, "OUT.TXT"))
            if got_dest != want_dest:
                faults.append("%s: destination %r, expected %r" % (name, got_dest, want_dest))
            if read(os.path.join(drive, "IN.TXT")) != SOURCE:
                faults.append("%s: the source changed" % name)
            return faults
        finally:
            shutil.rmtree(drive, ignore_errors=True)
    return ["%s: the emulator trapped in all %d tries" % (name, TRIES)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--npm-dir", required=True)
    ap.add_argument("--manifest", required=True)
    args = ap.parse_args()

    package = install_emulators(os.path.abspath(args.npm_dir), args.manifest)
    with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        results = list(pool.map(lambda case: run_case(args.exe, package, case), CASES))
    faults = [fault for result in results for fault in result]
    for fault in faults:
        print("FAIL " + fault)
    print("%d of %d CPU cases passed" % (sum(1 for r in results if not r), len(CASES)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
