#!/usr/bin/env python3
"""The DOS program's speed in DOSBox at fixed cycles, as emulated
instructions per source byte: for each case, the time of a DOSBox session
that runs QUENDRAL.EXE on a 1 MiB source, less the time of the same session
on an empty source, times the cycles per second, over the source's bytes;
the median of three sessions each.

  bench/dos_speed.py                          build/dos/QUENDRAL.EXE
  bench/dos_speed.py --before OLD.EXE         the same figures for OLD.EXE beside

Cases (gendata.py's text; standard output goes to a file):
  one pair, sparse      colour, once in the MiB (gendata.py sparse)
  ten pairs, sparse     ten texts with ten different first bytes (rare
                        letters), none of which occurs
  one pair, dense       colour every 100 bytes (gendata.py dense)
  ten pairs, common     random lower-case letters; ten texts whose first
                        bytes are ten different letters, so that about
                        every third byte begins one, none of which occurs

DOSBox counts a REP string instruction about once whatever its count, so
the figure is what a DOSBox user waits for; doc/development.md gives each inner
loop's clocks per byte on a 386 beside it. Settings: QUENDRAL_DOS_CYCLES
(default 50000 a millisecond), QUENDRAL_DOS_RUNS (default 3),
QUENDRAL_DOS_MIB (default 1).
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_DOSBOX = os.path.join(ROOT, "tests", "dos", "run_dosbox.sh")
GENDATA = os.path.join(ROOT, "bench", "gendata.py")

ONE_PAIR = b"NumUseStr=0\r\nOldText0=colour\r\nNewText0=color\r\n"
# Ten first bytes that start no word of the text's; the second byte never
# follows them.
RARE = [b"jq", b"kq", b"qj", b"vq", b"xq", b"yq", b"zq", b"Jq", b"Kq", b"Qq"]
TEN_PAIRS = b"NumUseStr=9\r\n" + b"".join(
    b"OldText%d=%s\r\nNewText%d=%s!\r\n" % (k, old, k, old) for k, old in enumerate(RARE))


# Ten texts that begin with ten different letters of random lower-case text
# (each letter a 26th of it); the letters after the first make each text
# rare.
COMMON = [bytes([c]) + b"qjxz" for c in b"etaoinsrhd"]
TEN_COMMON = b"NumUseStr=9\r\n" + b"".join(
    b"OldText%d=%s\r\nNewText%d=%s!\r\n" % (k, old, k, old) for k, old in enumerate(COMMON))


def lower_case(path, size):
    """Random lower-case letters, seeded, in which no text of COMMON occurs."""
    rng = random.Random(26)
    data = bytearray(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(size))
    for old in COMMON:
        at = data.find(old)
        while at >= 0:
            data[at + 1] = ord("a")
            at = data.find(old, at)
    with open(path, "wb") as f:
        f.write(data)


def session(work, exe, source, config, cycles):
    """One DOSBox session's wall time: QUENDRAL.EXE copies IN.TXT."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(exe, os.path.join(work, "QUENDRAL.EXE"))
    shutil.copy(source, os.path.join(work, "IN.TXT"))
    with open(os.path.join(work, "QUENDRAL.INI"), "wb") as f:
        f.write(config)
    with open(os.path.join(work, "RUN.BAT"), "wb") as f:
        f.write(b"@ECHO OFF\r\nSET PATH=\r\nQUENDRAL.EXE IN.TXT OUT.TXT > REPORT.TXT\r\n")
    env = dict(os.environ, DOSBOX_CYCLES="fixed %d" % cycles, DOSBOX_TIMEOUT="900")
    start = time.perf_counter()
    subprocess.run(["sh", RUN_DOSBOX, work], env=env, check=True)
    took = time.perf_counter() - start
    if not os.path.exists(os.path.join(work, "OUT.TXT")):
        raise SystemExit("dos_speed: the session made no OUT.TXT")
    return took


def per_byte(work, exe, source, empty, config, cycles, runs, size):
    base = statistics.median(session(work, exe, empty, config, cycles) for _ in range(runs))
    full = statistics.median(session(work, exe, source, config, cycles) for _ in range(runs))
    return (full - base) * cycles * 1000 / size


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "dos", "QUENDRAL.EXE"))
    ap.add_argument("--before", help="the DOS program before the change, measured beside")
    opts = ap.parse_args()
    cycles = int(os.environ.get("QUENDRAL_DOS_CYCLES", "50000"))
    runs = int(os.environ.get("QUENDRAL_DOS_RUNS", "3"))
    size = int(os.environ.get("QUENDRAL_DOS_MIB", "1")) * 1024 * 1024
    tmp = tempfile.mkdtemp(prefix="quendral-dos-speed-")
    try:
        sources = {}
        for mode in ("sparse", "dense"):
            sources[mode] = os.path.join(tmp, mode + ".txt")
            subprocess.run([sys.executable, GENDATA, mode, sources[mode], str(size)], check=True,
                           stdout=subprocess.DEVNULL)
        sources["lower"] = os.path.join(tmp, "lower.txt")
        lower_case(sources["lower"], size)
        empty = os.path.join(tmp, "empty.txt")
        open(empty, "wb").close()
        cases = [("one pair, sparse", "sparse", ONE_PAIR), ("ten pairs, sparse", "sparse", TEN_PAIRS),
                 ("one pair, dense", "dense", ONE_PAIR),
                 ("ten pairs, common", "lower", TEN_COMMON)]
        programs = [("now", opts.exe)] + ([("before", opts.before)] if opts.before else [])
        work = os.path.join(tmp, "C")
        print("dos_speed: %d KiB, cycles=fixed %d, median of %d; emulated instructions per byte"
              % (size // 1024, cycles, runs))
        for name, mode, config in cases:
            figures = ["%s %.1f" % (label, per_byte(work, exe, sources[mode], empty, config, cycles,
                                                     runs, size)) for label, exe in programs]
            print("  %-18s %s" % (name, ", ".join(figures)))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
