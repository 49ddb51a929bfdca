#!/usr/bin/env python3
"""The configure of the Linux program as a distribution's build makes it:
with CTest's own switch off (-DBUILD_TESTING=OFF, as a nocheck build passes
it) no test is registered and none is built; and every object of the
program, the core's and the port's, is compiled hardened, as its compile
command says: the stack protector and position-independent code on each,
_FORTIFY_SOURCE on the port's, which calls the C library (hardening-check
sees the program as a whole, and one object of it guarded is enough for
it).

Usage: build_switches_test.py --source DIR
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging")]
from packaging_lib import check, run_main  # noqa: E402

# The objects of the program: the core's library and the port's.
PROGRAM_OBJECTS = re.compile(r"^CMakeFiles/(quendral_core|quendral)\.dir/")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as build:
        done = subprocess.run(["cmake", "-S", args.source, "-B", build, "-DBUILD_TESTING=OFF",
                               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "-DQUENDRAL_DOS=OFF",
                               "-DQUENDRAL_WINDOWS=OFF"], capture_output=True, text=True)
        check(done.returncode == 0, "the configure failed:\n%s" % done.stderr[-1500:])
        tests = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True).stdout
        check("Total Tests: 0" in tests, "with BUILD_TESTING off, tests are registered:\n%s"
              % tests[-1500:])
        targets = subprocess.run(["cmake", "--build", build, "--target", "help"],
                                 capture_output=True, text=True).stdout
        check("unit_tests" not in targets, "with BUILD_TESTING off, the unit tests are built")
        print("BUILD_TESTING=OFF: no test registered, none built")

        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = json.load(f)
        objects = 0
        for entry in commands:
            output = entry.get("output") or entry["command"].split(" -o ", 1)[1].split(" ", 1)[0]
            where = PROGRAM_OBJECTS.match(output)
            if where is None:
                continue
            objects += 1
            flags = entry["command"].split()
            name = os.path.relpath(entry["file"], args.source)
            check("-fstack-protector-strong" in flags,
                  "%s is compiled without -fstack-protector-strong" % name)
            check("-fPIC" in flags or "-fPIE" in flags,
                  "%s is compiled without position-independent code" % name)
            if where.group(1) == "quendral":
                check(any(re.fullmatch(r"-D_FORTIFY_SOURCE=[23]", f) for f in flags),
                      "%s is compiled without _FORTIFY_SOURCE" % name)
        check(objects > 0, "the compile commands name no object of the program")
        print("%d objects of the program: each with the stack protector and position-independent "
              "code, the port's with _FORTIFY_SOURCE" % objects)


run_main(main)
