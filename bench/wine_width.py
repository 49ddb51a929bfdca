#!/usr/bin/env python3
"""The 32-bit Windows program against the 64-bit one under Wine, on the same
input: ten pairs in use, with few occurrences (gendata.py sparse). Each
repetition runs both programs, in alternating order, and the figure is the
median of the paired ratios 32-bit / 64-bit, with each program's median time.

  bench/wine_width.py                    128 MiB, 7 repetitions
  QUENDRAL_WINE_MIB=32 bench/wine_width.py

Settings: QUENDRAL_WINE_MIB (input size), QUENDRAL_WINE_RUNS (repetitions),
QUENDRAL_BUILD (the build tree with win32/ and win64/, default build). The
Wine prefix and its drive D: are the tests' own (build/wine), made when
missing; the data goes to a folder on that drive and is removed afterwards.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "win"))
import wine_env  # noqa: E402


def main():
    mib = int(os.environ.get("QUENDRAL_WINE_MIB", "128"))
    runs = int(os.environ.get("QUENDRAL_WINE_RUNS", "7"))
    build = os.path.abspath(os.environ.get("QUENDRAL_BUILD", os.path.join(ROOT, "build")))
    prefix = os.path.join(build, "wine", "prefix")
    drive = os.path.join(build, "wine", "drive")
    for bits in (32, 64):
        if not os.path.exists(os.path.join(build, "win%d" % bits, "QUENDRAL.EXE")):
            raise SystemExit("wine_width: no %s/win%d/QUENDRAL.EXE: build first" % (build, bits))
    wine_env.prepare(prefix, drive)
    env = wine_env.environment(prefix)
    work = os.path.join(drive, "BENCH")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        gen = os.path.join(ROOT, "bench", "gendata.py")
        subprocess.run([sys.executable, gen, "pairs", work], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([sys.executable, gen, "sparse", os.path.join(work, "IN.TXT"),
                        str(mib * 1024 * 1024)], check=True, stdout=subprocess.DEVNULL)
        for bits in (32, 64):
            shutil.copy(os.path.join(build, "win%d" % bits, "QUENDRAL.EXE"),
                        os.path.join(work, "Q%d.EXE" % bits))

        def run(bits):
            start = time.perf_counter()
            done = subprocess.run([wine_env.tool("wine"), "%s\\BENCH\\Q%d.EXE" % (wine_env.DRIVE, bits),
                                   "IN.TXT", "OUT.TXT"], cwd=work, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            took = time.perf_counter() - start
            if done.returncode != 0:
                raise SystemExit("wine_width: the %d-bit program ended with %d" % (bits, done.returncode))
            return took

        run(32)  # the first start of Wine is slower: not counted
        times = {32: [], 64: []}
        ratios = []
        for i in range(runs):
            order = (32, 64) if i % 2 == 0 else (64, 32)
            got = {bits: run(bits) for bits in order}
            for bits in (32, 64):
                times[bits].append(got[bits])
            ratios.append(got[32] / got[64])
        print("wine_width: %d MiB, ten pairs, few occurrences, %d alternating runs" % (mib, runs))
        print("  32-bit median %.3f s, 64-bit median %.3f s, 32-bit / 64-bit median ratio %.2f"
              % (statistics.median(times[32]), statistics.median(times[64]), statistics.median(ratios)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
