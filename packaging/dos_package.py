#!/usr/bin/env python3
"""Makes QUENDRAL.ZIP, the FreeDOS-style package of the DOS build:

  BIN/QUENDRAL.EXE           the DOS executable, alone in the folder that
                             goes on PATH
  DOC/QUENDRAL/README.TXT    the text manual made from doc/guide.md
  DOC/QUENDRAL/EXAMPLES/...  the files of examples/ under their DOS names
                             (Quendral.InI as QUENDRAL.INI), text in CR LF
  APPINFO/QUENDRAL.LSM       the package description (LSM)

  dos_package.py --exe EXE --guide doc/guide.md --examples DIR
                 --version V --date YYYY-MM-DD --zip ZIP_PROGRAM --out ZIP

The sample configuration stays out of BIN: a QUENDRAL.INI in a directory on
PATH would be found before the one in the current directory by every run.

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

EXAMPLES_DIR = "DOC/QUENDRAL/EXAMPLES/"

LSM_FIELDS = [
    ("Title", "QUENDRAL"),
    ("Version", None),  # the project's version
    ("Entered-date", None),  # the build's date
    ("Description", "Copies a file, replacing literal byte strings from Quendral.InI"),
    ("Keywords", "copy, replace, search, string, text, binary"),
    ("Author", "QUENDRAL developers"),
    ("Maintained-by", "QUENDRAL developers"),
    ("Platforms", "DOS"),
    ("Copying-policy", "MIT"),
]


def dos_name(name):
    """The DOS name of an example file: upper case, and 8.3 already, or the
    package would hold a name that DOS cuts."""
    upper = name.upper()
    stem, dot, ext = upper.partition(".")
    if not (1 <= len(stem) <= 8 and len(ext) <= 3 and "." not in ext):
        sys.exit("dos_package.py: the example %s has no DOS name" % name)
    return upper


def lsm(version, date):
    values = {"Version": version, "Entered-date": date}
    lines = ["Begin3"]
    lines += ["%-15s %s" % (name + ":", value or values[name]) for name, value in LSM_FIELDS]
    lines.append("End")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main():
    args = zip_package.start("QUENDRAL.ZIP")
    if args is None:
        return 0

    text = manual.make_text(args.guide, "dos", args.version)
    with open(args.exe, "rb") as f:
        exe = f.read()
    contents = {
        "APPINFO/QUENDRAL.LSM": lsm(args.version, args.date),
        "BIN/QUENDRAL.EXE": exe,
        "DOC/QUENDRAL/README.TXT": text,
    }
    contents.update(zip_package.examples(args.examples, EXAMPLES_DIR, dos_name))
    # The archive lists its members in this order.
    layout = sorted(contents)

    zip_package.write_zip(contents, layout, args.date, args.zip, args.out)
    print("QUENDRAL.ZIP: %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
