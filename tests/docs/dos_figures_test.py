#!/usr/bin/env python3
"""The figures the user guide gives of the DOS program, held to the program
built and to the cases that run it: its size, the memory it keeps for
itself (what its MZ header asks of DOS: the PSP, the image, its data and
stack) and the free memory a run needs. The DOS end-to-end cases run the
program with exactly the guide's figure free, where it must copy, and with
4 KiB less, where it must end with 203: so the figure is never too small,
and at most 4 KiB too large.

Usage: dos_figures_test.py --source DIR --exe build/dos/QUENDRAL.EXE
Exit 77 (skipped) while the DOS program has not been built.
"""

import argparse
import json
import os
import re
import struct
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "packaging")]
from packaging_lib import check, run_main, skip  # noqa: E402

KIB = 1024
PARAGRAPH = 16
ENOUGH = "dos-memory-for-the-image-and-both-buffers-is-enough"
TOO_LITTLE = "dos-too-little-memory-for-the-second-buffer"
BELOW = 4  # KiB below the figure at which the run must fail


def one_figure(pattern, guide, what, at_least=1):
    found = re.findall(pattern, guide)
    check(len(found) >= at_least, "the guide gives %s %d times, not %d or more: %s"
          % (what, len(found), at_least, pattern))
    check(len(set(found)) == 1, "the guide gives %s as %s" % (what, sorted(set(found))))
    return int(found[0])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--exe", required=True)
    args = ap.parse_args()
    if not os.path.isfile(args.exe):
        skip("%s has not been built" % args.exe)
    with open(os.path.join(args.source, "doc", "guide.md"), encoding="utf-8") as f:
        guide = re.sub(r"\s+", " ", f.read())
    with open(args.exe, "rb") as f:
        exe = f.read()

    size_kb = one_figure(r"is a real 16-bit DOS program of about (\d+) KB", guide, "the size")
    check(round(len(exe) / KIB) == size_kb,
          "QUENDRAL.EXE has %d bytes, not about %d KB" % (len(exe), size_kb))

    # The block the program keeps: the PSP, the image (the file after its
    # header) and the paragraphs it needs after the image.
    header_paragraphs, min_alloc = struct.unpack_from("<HH", exe, 8)
    image = len(exe) - header_paragraphs * PARAGRAPH
    own = 16 + (image + PARAGRAPH - 1) // PARAGRAPH + min_alloc
    own_kib = one_figure(r"(\d+) KiB for the program, its data and stack", guide,
                         "the program's own memory")
    check(round(own * PARAGRAPH / KIB) == own_kib, "the program keeps %d bytes, not about %d KiB"
          % (own * PARAGRAPH, own_kib))

    # A block buffer lies in a DOS memory block of its own, whole
    # paragraphs, with the memory control block before it.
    with open(os.path.join(args.source, "src", "platform", "platform.h"), encoding="utf-8") as f:
        m = re.search(r"constexpr uint16_t kBlockBufSize = (\d+);", f.read())
    check(m is not None, "src/platform/platform.h gives no kBlockBufSize")
    buffer_paragraphs = (int(m.group(1)) + PARAGRAPH - 1) // PARAGRAPH + 1
    need_kib = one_figure(r"(\d+) KiB of free (?:conventional )?memory", guide,
                          "the free memory a run needs", at_least=2)
    # The program's block and both buffers, each with its memory control
    # block; the environment's copy comes on top.
    least = own + 1 + 2 * buffer_paragraphs
    check(least * PARAGRAPH <= need_kib * KIB,
          "the program and its buffers take %d bytes, more than the guide's %d KiB"
          % (least * PARAGRAPH, need_kib))
    with open(os.path.join(args.source, "tests", "e2e", "cases", "dos.json"),
              encoding="utf-8") as f:
        cases = {c["name"]: c for c in json.load(f)}
    for name, kib, status in ((ENOUGH, need_kib, 0), (TOO_LITTLE, need_kib - BELOW, 203)):
        check(name in cases, "tests/e2e/cases/dos.json has no case %s" % name)
        case = cases[name]
        free = case["dos"]["free_paragraphs"]
        check(free * PARAGRAPH == kib * KIB and case["status"] == status,
              "%s runs with %d paragraphs free and expects %d: it is to run with %d KiB "
              "(%d paragraphs) and expect %d" % (name, free, case["status"], kib,
                                                  kib * KIB // PARAGRAPH, status))
    print("QUENDRAL.EXE: %d bytes (about %d KB), keeps %d bytes for itself (about %d KiB), "
          "copies with %d KiB free and fails with %d KiB, as the guide and the DOS cases say"
          % (len(exe), size_kb, own * PARAGRAPH, own_kib, need_kib, need_kib - BELOW))


run_main(main)
