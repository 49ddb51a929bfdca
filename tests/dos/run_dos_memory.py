#!/usr/bin/env python3
"""The memory that QUENDRAL.EXE asks of DOS for its two block buffers, in
DOSBox: the least free memory with which a copy runs, less the least with
which a run that shows the usage text (no buffer) runs, is what the two
buffers of 65521 bytes take: each 4096 whole paragraphs and its memory
control block. A buffer asked a paragraph short would let the copy run
with less, and its last byte would fall on the memory after it.

The least memory is found by running each program with all free memory
taken but N paragraphs (RUNNER.EXE's "keep"), for every N around the
boundary. Measured against the usage run, the program's own size drops
out, but for what DOS reserves to load it beyond what it keeps: DOS sizes
the load by the MZ header's whole 512-byte pages (the last one too), its
.bss and stack and the PSP, and the program then shrinks its block to what
it uses; those paragraphs, given back before the buffers are asked for,
are paragraphs the buffers need less.

Usage: run_dos_memory.py --exe build/dos/QUENDRAL.EXE --runner build/dos/RUNNER.EXE
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, HERE)
import cases_lib  # noqa: E402
import run_dos_e2e  # noqa: E402
import run_e2e  # noqa: E402

# The two block buffers, in whole paragraphs.
BUFFER_PARAGRAPHS = (65521 + 15) // 16
CONFIG = "NumUseStr=0\r\nOldText0=zzz\r\nNewText0=yyy\r\n"


def case(kind, keep):
    """The usage run or a copy of a small file, with `keep` paragraphs free."""
    run = {"name": "%s-%d" % (kind, keep), "env": {"PATH": ""},
           "dos": {"free_paragraphs": keep}, "status": 0}
    if kind == "copy":
        run.update(files={"Quendral.InI": CONFIG, "IN.TXT": "hello\r\n"}, args="IN.TXT OUT.TXT")
    return run


def session(exe, runner, runs):
    """Runs the cases in one DOSBox session; gives each one's result items."""
    drive = tempfile.mkdtemp(prefix="quendral-dos-memory-")
    try:
        shutil.copy(exe, os.path.join(drive, "QUENDRAL.EXE"))
        shutil.copy(runner, os.path.join(drive, "RUNNER.EXE"))
        os.makedirs(os.path.join(drive, "OUT"))
        records = []
        for i, run in enumerate(runs, 1):
            tag = "E%03d" % i
            os.makedirs(os.path.join(drive, tag))
            run_e2e.make_tree(run, os.path.join(drive, tag))
            records.append(run_dos_e2e.list_record(run, tag, "C:\\" + tag))
        with open(os.path.join(drive, "CASES.LST"), "w", encoding="latin-1", newline="") as f:
            f.write("".join(records))
        with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
            f.write(b"@echo off\r\nC:\\RUNNER.EXE C:\\CASES.LST > C:\\OUT\\RUNNER.LOG < NUL\r\n")
        done = subprocess.run([os.path.join(HERE, "run_dosbox.sh"), drive])
        if done.returncode != 0:
            raise SystemExit("FAILED: the DOSBox session ended with status %d" % done.returncode)
        results = []
        for i in range(1, len(runs) + 1):
            res = os.path.join(drive, "OUT", "E%03d.RES" % i)
            if not os.path.isfile(res):
                raise SystemExit("FAILED: the runner did not reach %s" % runs[i - 1]["name"])
            results.append(cases_lib.read_result(res))
        return results
    finally:
        shutil.rmtree(drive, ignore_errors=True)


def ran(result):
    """Whether a run started and ended normally."""
    return result.get("exec") == "0" and result.get("status") == "0"


def header_slack(exe):
    """The paragraphs that DOS starts the program in beyond those it keeps:
    the load is sized by the header's whole pages, less the header, with
    the paragraphs asked after the image and the PSP's 256 bytes, rounded
    up; the program keeps the PSP and what lies below the top of its
    stack."""
    with open(exe, "rb") as f:
        data = f.read()
    _, _, pages, _, header, min_alloc, _, _, stack_top = struct.unpack("<2sHHHHHHHH", data[:18])
    load = (pages * 512 - header * 16 + min_alloc * 16 + 256 + 15) // 16
    return load - (16 + (stack_top + 15) // 16)


def least(runs, results, kind):
    """The least keep with which a run of `kind` ran (None: none ran), and
    every (keep, result) of that kind."""
    mine = [(r["dos"]["free_paragraphs"], res) for r, res in zip(runs, results)
            if r["name"].startswith(kind + "-")]
    passing = [keep for keep, res in mine if ran(res)]
    return (min(passing) if passing else None), mine


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--runner", required=True)
    opts = ap.parse_args()
    if shutil.which("dosbox") is None:
        raise SystemExit("run_dos_memory.py: dosbox is needed and not installed "
                         "(scripts/setup.sh installs it)")
    # A tiny-model program needs less than 64 KiB and its PSP: the usage
    # run's least memory lies below 4400 paragraphs.
    coarse = [case("usage", keep) for keep in range(0, 4400, 40)]
    found, _ = least(coarse, session(opts.exe, opts.runner, coarse), "usage")
    if found is None:
        raise SystemExit("FAILED: the usage run did not run with up to 4400 paragraphs")
    slack = header_slack(opts.exe)
    # Each buffer whole, with its memory control block.
    want = 2 * (BUFFER_PARAGRAPHS + 1) - slack
    fine = [case("usage", keep) for keep in range(found - 40, found + 1)]
    fine += [case("copy", keep) for keep in range(found - 40 + want - 20, found + want + 21)]
    results = session(opts.exe, opts.runner, fine)
    usage, _ = least(fine, results, "usage")
    copy, copies = least(fine, results, "copy")
    faults = []
    if copy is None or copy == copies[0][0]:
        faults.append("the copy's least memory is not between %d and %d paragraphs"
                      % (copies[0][0], copies[-1][0]))
    else:
        for keep, res in copies:
            if keep < copy and res.get("status") != "203":
                faults.append("with %d paragraphs the copy ended with %s, expected 203"
                              % (keep, res.get("status")))
            if keep > copy and not ran(res):
                faults.append("with %d paragraphs the copy ended with %s, expected 0"
                              % (keep, res.get("status")))
        if copy - usage != want:
            faults.append("the copy needs %d paragraphs more than the usage run (%d and %d), "
                          "expected %d: two buffers of %d paragraphs, each with its memory "
                          "control block, less %d" % (copy - usage, copy, usage, want,
                                                      BUFFER_PARAGRAPHS, slack))
    for f in faults:
        print("FAILED: " + f)
    if faults:
        return 1
    print("the usage run needs %d paragraphs, the copy %d: %d more, two buffers of %d "
          "paragraphs, each with its memory control block, less %d"
          % (usage, copy, copy - usage, BUFFER_PARAGRAPHS, slack))
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
