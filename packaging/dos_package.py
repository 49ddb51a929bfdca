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

import argparse
import calendar
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manual  # noqa: E402

EXAMPLES_DIR = "DOC/QUENDRAL/EXAMPLES/"
# Example files whose lines must end in CR LF, by extension (any case).
TEXT_EXTENSIONS = (".INI", ".TXT")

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


def member_time(date):
    """Seconds since the epoch of noon UTC on DATE (YYYY-MM-DD): the middle
    of the day, so that no time zone moves it to another date."""
    return calendar.timegm(time.strptime(date + " 12:00", "%Y-%m-%d %H:%M"))


def crlf(data):
    """The bytes with every line ending in CR LF: a lone LF gains its CR,
    existing CR LF pairs stay as they are."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def dos_name(name):
    """The DOS name of an example file: upper case, and 8.3 already, or the
    package would hold a name that DOS cuts."""
    upper = name.upper()
    stem, dot, ext = upper.partition(".")
    if not (1 <= len(stem) <= 8 and len(ext) <= 3 and "." not in ext):
        sys.exit("dos_package.py: the example %s has no DOS name" % name)
    return upper


def examples(folder, examples_dir=EXAMPLES_DIR, member_name=dos_name):
    """The members for the files of the examples folder, under
    `examples_dir`, each named by `member_name`; text files end their lines
    in CR LF."""
    members = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        text = name.upper().endswith(TEXT_EXTENSIONS)
        members[examples_dir + member_name(name)] = crlf(data) if text else data
    return members


def lsm(version, date):
    values = {"Version": version, "Entered-date": date}
    lines = ["Begin3"]
    lines += ["%-15s %s" % (name + ":", value or values[name]) for name, value in LSM_FIELDS]
    lines.append("End")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write_zip(contents, layout, date, zip_program, out):
    """Writes the archive `out` of `contents` (name -> bytes), its members in
    the order of `layout`."""
    # Every member gets the time of the build's date, so that the same
    # inputs give the same archive.
    stamp = member_time(date)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.TemporaryDirectory() as stage:
        for name in layout:
            path = os.path.join(stage, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(contents[name])
            os.utime(path, (stamp, stamp))
        partial = os.path.abspath(out) + ".part"
        if os.path.exists(partial):
            os.remove(partial)
        # -X: no Unix attributes or ids; -D: no directory entries; -9: best
        # compression. The members are named in the order of the layout.
        subprocess.run([zip_program, "-q", "-X", "-D", "-9", partial] + layout, cwd=stage,
                       check=True)
        shutil.move(partial, out)


def start(package=None):
    """The arguments of a package script; None when the package cannot be
    made now: it says why and removes a package left from an earlier build.
    `package` names it in what is said (by default the name of --out)."""
    ap = argparse.ArgumentParser()
    for option in ("exe", "guide", "examples", "version", "date", "zip", "out"):
        ap.add_argument("--" + option, required=True)
    args = ap.parse_args()
    missing = None
    if not os.path.isfile(args.exe):
        missing = "%s has not been built" % args.exe
    elif not args.zip or args.zip.endswith("-NOTFOUND"):
        missing = "the program zip is not installed"
    elif shutil.which("pandoc") is None:
        missing = "pandoc, which makes its manual, is not installed"
    if missing:
        if os.path.exists(args.out):
            os.remove(args.out)
        print("%s skipped: %s" % (package or os.path.basename(args.out), missing))
        return None
    return args


def main():
    args = start("QUENDRAL.ZIP")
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
    contents.update(examples(args.examples))
    # The archive lists its members in this order.
    layout = sorted(contents)

    write_zip(contents, layout, args.date, args.zip, args.out)
    print("QUENDRAL.ZIP: %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
