#!/usr/bin/env python3
"""The manuals of the three programs, made by pandoc from the user guide
(doc/guide.md) with packaging/manual.lua, which keeps each platform's part.

  manual.py man GUIDE HEAD OUT VERSION DATE
      the manual page of the Linux program: HEAD (the page's own sections)
      with the guide's Linux part at its mark "<!-- the guide -->", in roff
  manual.py text GUIDE PLATFORM OUT VERSION
      the text manual of the DOS (dos) or Windows (win) package: plain ASCII
      of at most 80 columns, CR LF line ends
  manual.py html GUIDE OUT VERSION
      the user guide as the Linux package installs it: its Linux part, one
      HTML page

The packaging scripts import make_text.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FILTER = os.path.join(HERE, "manual.lua")
WIDTH = 80
# Typographic characters pandoc or the guide may give, and their ASCII.
ASCII_FOR = {"\u2013": "-", "\u2014": "--", "\u2018": "'", "\u2019": "'", "\u201c": '"',
             "\u201d": '"', "\u2026": "...", "\u00d7": "x", "\u00a0": " "}


def pandoc():
    path = shutil.which("pandoc")
    if path is None:
        raise SystemExit("manual.py: pandoc is needed (Debian package pandoc)")
    return path


# Where the guide shows the version (the banner of its transcripts, the
# line of --version), it shows the one of the day it was written; each
# manual shows its own.
VERSION_SHOWN = [re.compile(r"^(  v)[0-9][^ ]*(  byte-exact, block by block, pairs from "
                            r"Quendral\.InI)$", re.M),
                 re.compile(r"^(quendral )[0-9][^ ]*()$", re.M),
                 re.compile(r"(`quendral )[0-9][^ `]*(`)")]


def guide_text(guide, version):
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    for pattern in VERSION_SHOWN:
        text = pattern.sub(lambda m: m.group(1) + version + m.group(2), text)
    return text


def run(args, guide=None, version=None):
    """pandoc with the filter on `args`; with `guide`, the guide of that
    version is its standard input, named "-" among `args`."""
    stdin = guide_text(guide, version).encode("utf-8") if guide else None
    done = subprocess.run([pandoc(), "-f", "gfm", "--lua-filter", FILTER] + args,
                          input=stdin, capture_output=True)
    if done.returncode != 0:
        raise SystemExit("manual.py: pandoc: " + done.stderr.decode("utf-8", "replace").strip())
    return done.stdout.decode("utf-8")


def to_ascii(text, what):
    out = []
    for ch in text:
        if ord(ch) < 128:
            out.append(ch)
        elif ch in ASCII_FOR:
            out.append(ASCII_FOR[ch])
        else:
            raise SystemExit("manual.py: no ASCII form for U+%04X in the %s manual" % (ord(ch), what))
    return "".join(out)


TITLES = {"dos": "for DOS", "win": "for Windows"}


def make_text(guide, platform, version):
    """The text manual of one platform, as bytes."""
    # pandoc indents a table by two columns beyond the width it is given.
    body = run(["-M", "platform=" + platform, "-t", "plain", "--columns=%d" % (WIDTH - 2), "-"],
               guide, version)
    title = "QUENDRAL %s %s: copies a file, replacing literal byte strings" % (
        version, TITLES[platform])
    text = to_ascii("%s\n%s\n\n%s" % (title, "=" * len(title), body), platform)
    for n, line in enumerate(text.split("\n"), 1):
        if len(line) > WIDTH:
            raise SystemExit("manual.py: line %d of the %s manual is longer than %d columns: %r"
                             % (n, platform, WIDTH, line))
    return text.replace("\n", "\r\n").encode("ascii")


# Where the guide goes between the page's own sections.
GUIDE_MARK = "<!-- the guide -->"


def make_man(guide, head, out, version, date):
    # The head names the version as @VERSION@; the guide goes at its mark,
    # the sections after it (SEE ALSO) end the page.
    with open(head, encoding="utf-8") as f:
        head_text = f.read().replace("@VERSION@", version)
    if head_text.count(GUIDE_MARK) != 1:
        raise SystemExit("manual.py: %s holds no %s, or more than one" % (head, GUIDE_MARK))
    before, after = head_text.split(GUIDE_MARK)
    with tempfile.TemporaryDirectory() as tmp:
        head_file = os.path.join(tmp, "head.md")
        tail_file = os.path.join(tmp, "tail.md")
        with open(head_file, "w", encoding="utf-8") as f:
            f.write(before)
        with open(tail_file, "w", encoding="utf-8") as f:
            f.write(after)
        page = run(["-M", "platform=linux", "-M", "promote=1", "-s", "-t", "man",
                    "-M", "title=QUENDRAL", "-M", "section=1", "-M", "header=User Commands",
                    "-M", "footer=quendral " + version, "-M", "date=" + date, head_file, "-",
                    tail_file], guide, version)
    # tbl keeps each row of a table on one page by diverting it first; in
    # the continuous rendering of man, where a page has no end, that puts
    # blank lines inside a table where a page would have ended. No row
    # needs keeping there.
    page = page.replace("\ntab(@);\n", "\ntab(@) nokeep;\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write(to_ascii(page, "Linux"))


def make_html(guide, out, version):
    page = run(["-M", "platform=linux", "-s", "-t", "html5",
                "-M", "pagetitle=QUENDRAL %s user guide" % version, "-"], guide, version)
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


def main(argv):
    if len(argv) == 6 and argv[0] == "man":
        _, guide, head, out, version, date = argv
        make_man(guide, head, out, version, date)
        return 0
    if len(argv) == 4 and argv[0] == "html":
        _, guide, out, version = argv
        make_html(guide, out, version)
        return 0
    if len(argv) == 5 and argv[0] == "text":
        _, guide, platform, out, version = argv
        with open(out, "wb") as f:
            f.write(make_text(guide, platform, version))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
