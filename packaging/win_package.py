#!/usr/bin/env python3
"""Makes QUENDRAL-WIN64.ZIP or QUENDRAL-WIN32.ZIP, the package of a Windows
build:

  QUENDRAL.EXE          the Windows console executable
  README.TXT            the text manual made from README.md, CR LF line ends
  DOC/Quendral.InI      the sample configuration file, CR LF line ends

The sample is not beside the EXE: a Quendral.InI in the folder of the EXE,
when that folder is on PATH, would apply to every run.

  win_package.py --exe EXE --readme README.md --ini Quendral.InI
                 --version V --date YYYY-MM-DD --zip ZIP_PROGRAM --out ZIP

While the executable has not been built, or zip is missing, it says why,
removes a package left from an earlier build and succeeds, so that the
build goes on without the package.
"""

import argparse
import os
import sys

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_package  # noqa: E402
import readme_convert  # noqa: E402

# The package, in the order in which the archive lists it.
LAYOUT = ["DOC/Quendral.InI", "QUENDRAL.EXE", "README.TXT"]


def main():
    ap = argparse.ArgumentParser()
    for option in ("exe", "readme", "ini", "version", "date", "zip", "out"):
        ap.add_argument("--" + option, required=True)
    args = ap.parse_args()
    name = os.path.basename(args.out)

    missing = None
    if not os.path.isfile(args.exe):
        missing = "%s has not been built" % args.exe
    elif not args.zip or args.zip.endswith("-NOTFOUND"):
        missing = "the program zip is not installed"
    if missing:
        if os.path.exists(args.out):
            os.remove(args.out)
        print("%s skipped: %s" % (name, missing))
        return 0

    with open(args.readme, encoding="utf-8") as f:
        manual = readme_convert.make_text(f.read(), args.version, "win").encode("ascii")
    with open(args.ini, "rb") as f:
        ini = dos_package.crlf(f.read())
    with open(args.exe, "rb") as f:
        exe = f.read()
    contents = {"DOC/Quendral.InI": ini, "QUENDRAL.EXE": exe, "README.TXT": manual}
    assert sorted(contents) == LAYOUT
    dos_package.write_zip(contents, LAYOUT, args.date, args.zip, args.out)
    print("%s: %s" % (name, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
