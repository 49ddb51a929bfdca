#!/usr/bin/env python3
"""The three manuals made from the user guide, each for its own platform:
no manual shows another platform's commands (the Linux shell and its
argument forms in the DOS and Windows manuals, DOS and cmd.exe prompts and
batch commands in the manual page, PowerShell and cmd.exe forms in the DOS
manual), names a file of the source tree, which no package ships, or shows
what a code span left behind when it rendered badly (the page as groff
renders it, the others as they are); and a reference to a section that a
manual lacks stops its build (shown on a small guide).

Usage: manual_test.py --source DIR
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE]
from packaging_lib import check, run_main, skip  # noqa: E402
import version  # noqa: E402

# What another platform's commands look like, by the manuals that must not
# hold them.
LINUX_SHELL = [r"^\s*\$ ", r"\bprintf\b", r"\bsed\b", r"/dev/null", r"\bulimit\b",
               r"PATH=\"\$", r"\$PWD", r"\bod -An\b", r"\bmv \w"]
DOS_PROMPT = [r"^\s*[A-Z]:\\[^>\s]*> ", r"\bIF ERRORLEVEL\b", r"\.BAT\b", r"\bECHO\b"]
WINDOWS_ONLY = [r"C:\\Work>", r"PowerShell", r"Set-Content", r"%~1", r"GOTO :EOF"]
# Linux's own words: its argument forms, signals and options.
LINUX_WORDS = [r"\$SRC", r"(?<![\w.])\./", r"1<>", r"\bSIGINT\b", r"\bLinux PATH\b"]
FORBIDDEN = {
    "linux": DOS_PROMPT + WINDOWS_ONLY,
    "dos": LINUX_SHELL + WINDOWS_ONLY + LINUX_WORDS + [r"--version"],
    "win": LINUX_SHELL + LINUX_WORDS,
}
# Files of the source tree, which no package ships.
NOT_SHIPPED = [r"\b(src|tests|scripts|packaging|bench|fuzz)/", r"\.(cpp|py|sh|cmake|conf)\b"]
# What a code span or a link left behind when it rendered badly: two blanks
# after a word in running text (a span that ended in a blank; not the
# banner's own line in a transcript), a doubled semicolon, a sentence ending
# in two full stops.
DEBRIS = [r"^ {0,10}(?!v\S+  byte-exact, block by block)\S.*[A-Za-z0-9,;]  \S", r";;",
          r"\w\.\.(\s|$)"]


def manual(source, platform, guide):
    script = os.path.join(source, "packaging", "manual.py")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        if platform == "linux":
            cmd = [sys.executable, script, "man", guide,
                   os.path.join(source, "packaging", "quendral.1.md"), out, version.upstream(),
                   "2026-01-01"]
        else:
            cmd = [sys.executable, script, "text", guide, platform, out, version.upstream()]
        done = subprocess.run(cmd, capture_output=True)
        text = open(out, "rb").read().decode("ascii") if done.returncode == 0 else None
        return done.returncode, text, done.stderr.decode("utf-8", "replace")


def rendered(text):
    """The manual page as man shows it, without the roff, and with its lines
    left-adjusted, so that a blank too many shows."""
    text = re.sub(r"^(\.TH .*)$", r"\1\n.ad l", text, count=1, flags=re.M)
    done = subprocess.run(["groff", "-t", "-man", "-Tascii", "-P-cbou"], input=text.encode(),
                          capture_output=True)
    check(done.returncode == 0, "groff failed: " + done.stderr.decode())
    return done.stdout.decode("ascii", "replace")


# A platform's words inside a paragraph, a list item or a table cell.
SEGMENT = re.compile(r"<!-- only: ([a-z ]+?) -->((?:(?!<!--).)*?)<!-- end -->", re.S)


def words(text):
    return " ".join(text.split())


def plain_segments(source, guide):
    """(platforms, the segment's words as a plain manual shows them) for every
    platform segment of the guide inside a paragraph, list item or cell:
    rendered by pandoc as one document, a numbered line between them."""
    with open(guide, encoding="utf-8") as f:
        found = [(m.group(1).split(), m.group(2)) for m in SEGMENT.finditer(f.read())
                 if "\n\n" not in m.group(2) and m.group(2).strip()]
    doc = "".join("\n\nSEGMENT-%d\n\n%s" % (i, text.replace("\n", " "))
                  for i, (_, text) in enumerate(found))
    done = subprocess.run(["pandoc", "-f", "gfm", "-t", "plain", "--columns=10000"],
                          input=doc.encode(), capture_output=True)
    check(done.returncode == 0, "pandoc failed: " + done.stderr.decode())
    parts = re.split(r"^SEGMENT-\d+$", done.stdout.decode(), flags=re.M)[1:]
    check(len(parts) == len(found), "the segments did not render one for one")
    return [(names, words(part)) for (names, _), part in zip(found, parts)]


def check_segments(source, guide):
    """Each platform's segments stand whole in its manual; a segment of other
    platforms, long enough to be told apart, stands in none of theirs. The
    manuals are read as plain text, as the filter makes them for every
    platform."""
    segments = plain_segments(source, guide)
    manuals = {}
    for platform in FORBIDDEN:
        done = subprocess.run(["pandoc", "-f", "gfm", "--lua-filter",
                               os.path.join(source, "packaging", "manual.lua"),
                               "-M", "platform=" + platform, "-t", "plain", "--columns=10000",
                               guide], capture_output=True)
        check(done.returncode == 0, "pandoc failed: " + done.stderr.decode())
        manuals[platform] = done.stdout.decode()
    for names, text in segments:
        for platform, manual_text in manuals.items():
            shown = words(manual_text)
            if platform in names:
                check(len(text.split()) < 3 or text in shown,
                      "the %s manual lacks its words %r" % (platform, text))
            elif len(text.split()) >= 6:
                check(text not in shown, "the %s manual shows %s's words %r"
                      % (platform, "/".join(names), text))
    print("%d platform segments: each whole in its manuals, in no other" % len(segments))


def blank_lines_in_tables(page):
    """The tables of the manual page as man shows it, in one long page
    (continuous rendering, as man-db asks of groff), that have a blank line
    between their rows: each table's lines between marks put around it."""
    marked = page.replace("\n.TS\n", "\n.nf\nQUENDRAL-TABLE-START\n.fi\n.TS\n")
    marked = marked.replace("\n.TE\n", "\n.TE\n.nf\nQUENDRAL-TABLE-END\n.fi\n")
    done = subprocess.run(["groff", "-t", "-man", "-Tascii", "-rcR=1"], input=marked.encode(),
                          capture_output=True)
    check(done.returncode == 0, "groff failed: " + done.stderr.decode())
    text = done.stdout.decode("ascii", "replace")
    tables = re.findall(r"QUENDRAL-TABLE-START\n(.*?)QUENDRAL-TABLE-END", text, re.S)
    check(len(tables) == page.count("\n.TS\n"), "the tables of the manual page were not found")
    return [t.strip("\n").split("\n")[0] for t in tables if "\n\n" in t.strip("\n")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    guide = os.path.join(args.source, "doc", "guide.md")
    for tool in ("pandoc", "groff"):
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            skip("%s is not installed" % tool)
    for platform, patterns in FORBIDDEN.items():
        rc, text, err = manual(args.source, platform, guide)
        check(rc == 0, "the %s manual cannot be made: %s" % (platform, err))
        if platform == "linux":
            broken = blank_lines_in_tables(text)
            check(not broken, "the manual page shows blank lines inside the tables headed %r"
                  % broken)
            text = rendered(text)
        for what, found in (("another platform's command", patterns),
                            ("a file that does not ship with it", NOT_SHIPPED),
                            ("rendering debris", DEBRIS)):
            for pattern in found:
                m = re.search(pattern, text, re.M)
                check(m is None, "the %s manual shows %s: %r in %r"
                      % (platform, what, m and m.group(0),
                         m and text[max(0, m.start() - 40):m.end() + 40]))
        print("the %s manual: %d lines, no other platform's commands, no file it lacks, no "
              "debris" % (platform, text.count("\n")))
    check_segments(args.source, guide)
    # A guide whose shared text refers to a section only DOS has.
    with tempfile.TemporaryDirectory() as tmp:
        small = os.path.join(tmp, "guide.md")
        with open(small, "w") as f:
            f.write("# Guide\n\n## Shared\n\nSee [On DOS](#on-dos).\n"
                    "<!-- only: dos -->\n\n## On DOS\n\nText.\n<!-- end -->\n")
        rc, _, _ = manual(args.source, "dos", small)
        check(rc == 0, "the DOS manual of the small guide cannot be made")
        rc, _, err = manual(args.source, "win", small)
        check(rc != 0 and "on-dos" in err,
              "the Windows manual of a guide that refers to a DOS section was made")
    print("a manual that refers to a section it lacks is not made")


run_main(main)
