#!/usr/bin/env python3
"""The user guide's table of run-time error locations and the program's
locations (src/io/locations.h), held to each other both ways: every
location the program has stands in the table, and the table holds no other.

Usage: locations_test.py --source DIR
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging")]
from packaging_lib import check, run_main  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    with open(os.path.join(args.source, "src", "io", "locations.h")) as f:
        program = {"%04X:%04X" % (int(seg, 16), int(off, 16))
                   for seg, off in re.findall(r"= Loc\(0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)\)", f.read())}
    with open(os.path.join(args.source, "doc", "guide.md"), encoding="utf-8") as f:
        guide = f.read()
    m = re.search(r"^### Runtime error locations\n(.*?)\n\| Location \| Step \|\n\|---\|---\|\n"
                  r"((?:\|[^\n]*\n)+)", guide, re.S | re.M)
    check(m is not None, "the guide has no table of run-time error locations")
    table = re.findall(r"^\| ([0-9A-F]{4}:[0-9A-F]{4}) \|", m.group(2), re.M)
    check(len(table) == len(set(table)), "the guide lists a location twice")
    check(program, "no location found in src/io/locations.h")
    missing = sorted(program - set(table))
    extra = sorted(set(table) - program)
    check(not missing, "the guide's table lacks the program's locations %s" % missing)
    check(not extra, "the guide's table lists locations the program lacks: %s" % extra)
    print("%d locations, the same in the program and in the guide" % len(program))


run_main(main)
