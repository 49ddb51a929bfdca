#!/usr/bin/env python3
"""The configure's detection of a compiler that makes 16-bit code, with one
that does not (another architecture's g++): without QUENDRAL_REQUIRE_ALL the
configure passes and names the DOS program skipped in one line; with it, the
configure fails and says why, so that the test command never goes on with
the DOS program missing.

Usage: dos_detect_test.py --source DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging")]
from packaging_lib import check, run_main, skip  # noqa: E402

# Compilers that make no 16-bit code, the first found is used.
OTHERS = ["aarch64-linux-gnu-g++", "powerpc64le-linux-gnu-g++", "s390x-linux-gnu-g++",
          "arm-linux-gnueabihf-g++"]


def configure(source, compiler, require_all):
    with tempfile.TemporaryDirectory() as build:
        done = subprocess.run(["cmake", "-S", source, "-B", build, "-DCMAKE_CXX_COMPILER=" + compiler,
                               "-DQUENDRAL_TESTS=OFF", "-DQUENDRAL_WINDOWS=OFF",
                               "-DQUENDRAL_REQUIRE_ALL=" + ("ON" if require_all else "OFF")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    compiler = next((shutil.which(c) for c in OTHERS if shutil.which(c)), None)
    if compiler is None:
        skip("no compiler of another architecture is installed (%s)" % ", ".join(OTHERS))
    rc, out = configure(args.source, compiler, False)
    check(rc == 0, "the configure with %s failed:\n%s" % (compiler, out[-2000:]))
    check("build/dos/QUENDRAL.EXE skipped: " in out,
          "the configure with %s did not name the DOS program skipped" % compiler)
    print("%s: the DOS program is named skipped" % os.path.basename(compiler))
    rc, out = configure(args.source, compiler, True)
    check(rc != 0 and "build/dos/QUENDRAL.EXE cannot be built here" in out,
          "with QUENDRAL_REQUIRE_ALL the configure with %s did not fail for the DOS program:\n%s"
          % (compiler, out[-2000:]))
    print("%s with QUENDRAL_REQUIRE_ALL: the configure fails" % os.path.basename(compiler))


run_main(main)
