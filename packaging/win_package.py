#!/usr/bin/env python3
"""Makes QUENDRAL-WIN64.ZIP or QUENDRAL-WIN32.ZIP, the package of a Windows
build:

  QUENDRAL.EXE          the Windows console executable
  README.TXT            the text manual made from doc/guide.md, CR LF line ends
  DOC/EXAMPLES/...      the files of examples/ under their own names (the
                        sample configuration Quendral.InI among them), text
                        in CR LF

The sample is not beside the EXE: a Quendral.InI in the folder of the EXE,
when that folder is on PATH, would apply to every run.

  win_package.py --exe EXE --guide doc/guide.md --examples DIR
                 --version V --date YYYY-MM-DD --zip ZIP_PROGRAM --out ZIP

While the executable has not been built, or zip is missing, it says why,
removes a package left from an earlier build and succeeds, so that the
build goes on without the package.
"""

import os
import sys

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manual  # noqa: E402
import zip_package  # noqa: E402

EXAMPLES_DIR = "DOC/EXAMPLES/"


def main():
    args = zip_package.start()
    if args is None:
        return 0
    name = os.path.basename(args.out)

    text = manual.make_text(args.guide, "win", args.version)
    with open(args.exe, "rb") as f:
        exe = f.read()
    contents = {"QUENDRAL.EXE": exe, "README.TXT": text}
    contents.update(zip_package.examples(args.examples, EXAMPLES_DIR, lambda n: n))
    zip_package.write_zip(contents, sorted(contents), args.date, args.zip, args.out)
    print("%s: %s" % (name, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
