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
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "packaging"), os.path.join(HERE, "..", "support")]
from packaging_lib import check, run_main  # noqa: E402
import version  # noqa: E402


def forms(v):
    """The changelog's versions for VERSION's `v`, and the epoch, upstream
    version and revision read from each (None: the configure stops)."""
    return [
        (v + "-1", ("", v, "1")),
        (v + "-1+b1", ("", v, "1+b1")),
        (v + "-1.1", ("", v, "1.1")),
        (v + "-1ubuntu1", ("", v, "1ubuntu1")),
        (v + "-1~bpo12+1", ("", v, "1~bpo12+1")),
        (v + "-1+deb12u1", ("", v, "1+deb12u1")),
        ("1:" + v + "-1", ("1", v, "1")),
        ("10:" + v + "-2", ("10", v, "2")),  # an epoch of two digits
        (v, ("", v, "")),
        (v + ".1-1", None),  # another upstream version
        (v + "-", None),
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
        upstream = version.upstream(args.source)
        for n, (form, want) in enumerate(forms(upstream)):
            date = DATES[n % len(DATES)]
            changelog = os.path.join(tmp, "changelog")
            # The top entry, then an older one of another date.
            entry = ("quendral (%s) unstable; urgency=medium\n\n  * A release.\n\n"
                     " -- QUENDRAL developers <quendral@example.org>  %s\n")
            with open(changelog, "w") as f:
                f.write(entry % (form, date) + "\n" +
                        entry % ("0.1-1", DATES[(n + 1) % len(DATES)]))
            done = subprocess.run(["cmake", "-DTOP=" + os.path.abspath(args.source),
                                   "-DQUENDRAL_CHANGELOG=" + changelog, "-P", script],
                                  capture_output=True, text=True)
            if want is None:
                check(done.returncode != 0, "the configure took %s" % form)
                print("%-16s refused" % form)
                continue
            check(done.returncode == 0, "the configure stopped at %s: %s" % (form, done.stderr))
            got = done.stderr.strip().strip("[]").split("|")
            check(tuple(got[:3]) == want, "%s gave %r, expected %r" % (form, got[:3], want))
            epoch = int(email.utils.parsedate_to_datetime(date).timestamp())
            check(got[3] == str(epoch), "%s gave the time %s, expected %d" % (date, got[3], epoch))
            # The whole configure with that changelog, and the program's
            # version as it is built in.
            build = os.path.join(tmp, "build")
            done = subprocess.run(["cmake", "-S", args.source, "-B", build,
                                   "-DQUENDRAL_CHANGELOG=" + changelog, "-DQUENDRAL_TESTS=OFF",
                                   "-DQUENDRAL_DOS=OFF", "-DQUENDRAL_WINDOWS=OFF"],
                                  capture_output=True, text=True)
            check(done.returncode == 0, "the configure failed with %s:\n%s" % (form,
                                                                              done.stderr[-1500:]))
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                cache = f.read()
            check("CMAKE_PROJECT_VERSION:STATIC=%s\n" % upstream in cache,
                  "the configure with %s gave another project version" % form)
            print("%-16s epoch %r, upstream %s, revision %r; the configure passes"
                  % (form, *want))


run_main(main)
