#!/usr/bin/env python3
"""Makes QUENDRAL.ZIP, the FreeDOS-style package of the DOS build:

  BIN/QUENDRAL.EXE           the DOS executable
  BIN/QUENDRAL.INI           the sample configuration file, CR LF line ends
  DOC/QUENDRAL/README.TXT    the text manual made from README.md
  APPINFO/QUENDRAL.LSM       the package description (LSM)

  dos_package.py --exe EXE --readme README.md --ini Quendral.InI
                 --version V --date YYYY-MM-DD --zip ZIP_PROGRAM --out ZIP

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
import readme_convert  # noqa: E402

# The package, in the order in which the archive lists it.
LAYOUT = ["APPINFO/QUENDRAL.LSM", "BIN/QUENDRAL.EXE", "BIN/QUENDRAL.INI", "DOC/QUENDRAL/README.TXT"]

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


def main():
    ap = argparse.ArgumentParser()
    for option in ("exe", "readme", "ini", "version", "date", "zip", "out"):
        ap.add_argument("--" + option, required=True)
    args = ap.parse_args()

    missing = None
    if not os.path.isfile(args.exe):
        missing = "%s has not been built" % args.exe
    elif not args.zip or args.zip.endswith("-NOTFOUND"):
        missing = "the program zip is not installed"
    if missing:
        if os.path.exists(args.out):
            os.remove(args.out)
        print("QUENDRAL.ZIP skipped: %s" % missing)
        return 0

    with open(args.readme, encoding="utf-8") as f:
        manual = readme_convert.make_dostext(f.read(), args.version).encode("ascii")
    with open(args.ini, "rb") as f:
        ini = crlf(f.read())
    with open(args.exe, "rb") as f:
        exe = f.read()
    contents = {
        "APPINFO/QUENDRAL.LSM": lsm(args.version, args.date),
        "BIN/QUENDRAL.EXE": exe,
        "BIN/QUENDRAL.INI": ini,
        "DOC/QUENDRAL/README.TXT": manual,
    }
    assert sorted(contents) == LAYOUT

    write_zip(contents, LAYOUT, args.date, args.zip, args.out)
    print("QUENDRAL.ZIP: %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
