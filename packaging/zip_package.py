#!/usr/bin/env python3
"""What the zip packages of the DOS and Windows builds (dos_package.py,
win_package.py) share: their arguments, the example files, and an archive
that the same inputs always make byte for byte."""

import argparse
import calendar
import os
import shutil
import subprocess
import tempfile
import time

# Example files whose lines must end in CR LF, by extension (any case).
TEXT_EXTENSIONS = (".INI", ".TXT")


def member_time(date):
    """Seconds since the epoch of noon UTC on DATE (YYYY-MM-DD): the middle
    of the day, so that no time zone moves it to another date."""
    return calendar.timegm(time.strptime(date + " 12:00", "%Y-%m-%d %H:%M"))


def crlf(data):
    """The bytes with every line ending in CR LF: a lone LF gains its CR,
    existing CR LF pairs stay as they are."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def examples(folder, examples_dir, member_name):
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
