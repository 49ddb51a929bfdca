#!/usr/bin/env python3
"""The FreeDOS-style package QUENDRAL.ZIP: its layout, the executable alone
in BIN, the example with its sample configuration in the documentation, the
LSM fields, and a text manual that DOS can show: plain ASCII, CR LF line
ends, at most 80 columns.

Skipped while the DOS build has not made QUENDRAL.EXE."""

import argparse
import os
import re
import sys

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packaging_lib import (check, check_text_manual, configs_on_path, lines_crlf, run_main, skip,  # noqa: E402
                    zip_members)
import version  # noqa: E402

LAYOUT = ["APPINFO/QUENDRAL.LSM", "BIN/QUENDRAL.EXE", "DOC/QUENDRAL/EXAMPLES/LETTER.TXT",
          "DOC/QUENDRAL/EXAMPLES/QUENDRAL.INI", "DOC/QUENDRAL/README.TXT"]
LSM_NAMES = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
             "Maintained-by", "Platforms", "Copying-policy"]


def check_lsm(data):
    lines = [line.decode("ascii") for line in lines_crlf("QUENDRAL.LSM", data)]
    check(lines[0] == "Begin3" and lines[-1] == "End",
          "QUENDRAL.LSM is not framed by Begin3 and End")
    fields = []
    for line in lines[1:-1]:
        m = re.fullmatch(r"([A-Za-z-]+):\s+(\S.*)", line)
        check(m is not None, "QUENDRAL.LSM line %r is not a field" % line)
        fields.append((m.group(1), m.group(2)))
    check([name for name, _ in fields] == LSM_NAMES,
          "QUENDRAL.LSM has the fields %s, expected %s" % ([n for n, _ in fields], LSM_NAMES))
    values = dict(fields)
    check(values["Title"] == "QUENDRAL", "Title is %r" % values["Title"])
    check(values["Version"] == version.upstream(),
          "Version is %r, VERSION says %r" % (values["Version"], version.upstream()))
    check(re.fullmatch(r"\d{4}-\d{2}-\d{2}", values["Entered-date"]),
          "Entered-date %r is not YYYY-MM-DD" % values["Entered-date"])
    check(values["Platforms"] == "DOS", "Platforms is %r" % values["Platforms"])
    check(values["Copying-policy"] == "MIT", "Copying-policy is %r" % values["Copying-policy"])
    check(values["Author"] == values["Maintained-by"] == "QUENDRAL developers",
          "Author or Maintained-by is not QUENDRAL developers")


def check_manual(data):
    text = check_text_manual(data, "On DOS", ("On Linux", "On Windows"))
    check("src/" not in text, "README.TXT holds the source tree's layout")


def main():
    if not os.path.isfile(args.exe):
        skip("%s has not been built" % args.exe)
    check(os.path.isfile(args.zip), "%s is missing although %s exists" % (args.zip, args.exe))
    member = zip_members(args.zip, LAYOUT)
    names = list(member)
    with open(args.exe, "rb") as f:
        check(member["BIN/QUENDRAL.EXE"] == f.read(), "BIN/QUENDRAL.EXE differs from the build's")
    check(member["BIN/QUENDRAL.EXE"][:2] == b"MZ", "BIN/QUENDRAL.EXE is not a DOS executable")
    check(not configs_on_path(names), "a configuration file outside DOC: %s" % configs_on_path(names))
    for name, source in (("QUENDRAL.INI", "Quendral.InI"), ("LETTER.TXT", "LETTER.TXT")):
        with open(os.path.join(args.source, "examples", source), "rb") as f:
            sample = f.read()
        data = member["DOC/QUENDRAL/EXAMPLES/" + name]
        lines_crlf(name, data)
        check(data.replace(b"\r\n", b"\n") == sample.replace(b"\r\n", b"\n"),
              "DOC/QUENDRAL/EXAMPLES/%s is not examples/%s" % (name, source))
    check_lsm(member["APPINFO/QUENDRAL.LSM"])
    check_manual(member["DOC/QUENDRAL/README.TXT"])


ap = argparse.ArgumentParser()
ap.add_argument("--exe", required=True)
ap.add_argument("--zip", required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()
run_main(main)
