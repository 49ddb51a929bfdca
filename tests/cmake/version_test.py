#!/usr/bin/env python3
"""The version as the configure reads it (cmake/version.cmake), from every
form of Debian version that a distribution's changelog may carry: an epoch
of one digit or more, a binNMU, an NMU, a derivative's, a backport's, a
stable update's, and a native version; and a changelog for another upstream
version than VERSION's stops the configure. The date of the top entry,
read by the same file, is the time email.utils reads from it, in any zone
and on a leap day, whatever the dates of the older entries below it.

Usage: version_test.py --source DIR
"""

import argparse
import email.utils
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging")]
from packaging_lib import check, run_main  # noqa: E402

# The changelog's version, and the epoch, upstream version and revision read
# from it (None: the configure stops).
FORMS = [
    ("1.2-1", ("", "1.2", "1")),
    ("1.2-1+b1", ("", "1.2", "1+b1")),
    ("1.2-1.1", ("", "1.2", "1.1")),
    ("1.2-1ubuntu1", ("", "1.2", "1ubuntu1")),
    ("1.2-1~bpo12+1", ("", "1.2", "1~bpo12+1")),
    ("1.2-1+deb12u1", ("", "1.2", "1+deb12u1")),
    ("1:1.2-1", ("1", "1.2", "1")),
    ("10:1.2-2", ("10", "1.2", "2")),
    ("1.2", ("", "1.2", "")),
    ("1.3-1", None),
    ("1.2-", None),
]

# The dates of the entries, one after the other.
DATES = ["Tue, 22 Dec 2026 12:00:00 +0000", "Thu, 29 Feb 2024 23:59:59 +0100",
         "Sun, 01 Jan 2023 00:00:00 -0530", "Mon, 1 Mar 2021 10:11:12 +0000",
         "Fri, 09 Aug 2019 08:09:09 +0000", "Sat, 31 Dec 2022 23:30:00 -0100"]

PRINT = """include(${TOP}/cmake/version.cmake)
message(NOTICE "[${QUENDRAL_DEBIAN_EPOCH}|${QUENDRAL_VERSION}|${QUENDRAL_DEBIAN_REVISION}|${QUENDRAL_CHANGELOG_EPOCH}]")
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "print.cmake")
        with open(script, "w") as f:
            f.write(PRINT)
        with open(os.path.join(args.source, "VERSION")) as f:
            check(f.read().strip() == "1.2", "the table is written for VERSION 1.2")
        for n, (version, want) in enumerate(FORMS):
            date = DATES[n % len(DATES)]
            changelog = os.path.join(tmp, "changelog")
            # The top entry, then an older one of another date.
            entry = ("quendral (%s) unstable; urgency=medium\n\n  * A release.\n\n"
                     " -- QUENDRAL developers <quendral@example.org>  %s\n")
            with open(changelog, "w") as f:
                f.write(entry % (version, date) + "\n" +
                        entry % ("1.1-1", DATES[(n + 1) % len(DATES)]))
            done = subprocess.run(["cmake", "-DTOP=" + os.path.abspath(args.source),
                                   "-DQUENDRAL_CHANGELOG=" + changelog, "-P", script],
                                  capture_output=True, text=True)
            if want is None:
                check(done.returncode != 0, "the configure took %s" % version)
                print("%-16s refused" % version)
                continue
            check(done.returncode == 0, "the configure stopped at %s: %s" % (version, done.stderr))
            got = done.stderr.strip().strip("[]").split("|")
            check(tuple(got[:3]) == want, "%s gave %r, expected %r" % (version, got[:3], want))
            epoch = int(email.utils.parsedate_to_datetime(date).timestamp())
            check(got[3] == str(epoch), "%s gave the time %s, expected %d" % (date, got[3], epoch))
            # The whole configure with that changelog, and the program's
            # version as it is built in.
            build = os.path.join(tmp, "build")
            done = subprocess.run(["cmake", "-S", args.source, "-B", build,
                                   "-DQUENDRAL_CHANGELOG=" + changelog, "-DQUENDRAL_TESTS=OFF",
                                   "-DQUENDRAL_DOS=OFF", "-DQUENDRAL_WINDOWS=OFF"],
                                  capture_output=True, text=True)
            check(done.returncode == 0, "the configure failed with %s:\n%s" % (version,
                                                                              done.stderr[-1500:]))
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                cache = f.read()
            check("CMAKE_PROJECT_VERSION:STATIC=1.2\n" in cache,
                  "the configure with %s gave another project version" % version)
            print("%-16s epoch %r, upstream %s, revision %r; the configure passes"
                  % (version, *want))


run_main(main)
