#!/usr/bin/env python3
"""cmake --install into a temporary DESTDIR: the files land where they
belong, no Quendral.InI lands where PATH may lead, the manual page renders
without warnings and carries the user guide's Linux part with its tables,
and the installed quendral runs the bundled example copied from the
installed documentation."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE]
from packaging_lib import check, check_search_unchanged, configs_on_path, run_example, run_main  # noqa: E402

PREFIX = "/opt/quendral"


def render_man(page):
    """The page as plain text, through the same tbl and man macros as man(1);
    groff's warnings come back as the second value."""
    run = subprocess.run(["groff", "-t", "-man", "-Tascii", "-ww", "-P-cbou", page],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(run.returncode == 0, "groff failed on %s: %s" % (page, run.stderr.decode()))
    return run.stdout.decode("ascii", "replace"), run.stderr.decode()


# A cell that holds only another platform's words.
OTHERS_ONLY = re.compile(r"^<!-- only: (?![^>]*\blinux\b)[^>]*-->.*<!-- end -->$")


def first_cells(guide, title):
    """The first column of the table under the heading `title` of the guide,
    as it reads (code spans and escapes taken out), for the rows that the
    Linux page keeps."""
    m = re.search(r"^#+ %s\n(.*?)(?=^#)" % re.escape(title), guide, re.S | re.M)
    check(m is not None, "the guide has no section %s" % title)
    rows = [line for line in m.group(1).split("\n") if line.startswith("| ")][2:]
    rows = [row for row in rows if not OTHERS_ONLY.match(row.split(" | ", 1)[1][:-2].strip())]
    return [re.sub(r"\\(.)", r"\1", row.split(" | ")[0][2:].replace("`", "")) for row in rows]


def section(text, name):
    """The rendered text of the manual section `name`, up to the next one."""
    m = re.search(r"^%s\n(.*?)(?=^[A-Z][A-Z ]+\n|\Z)" % re.escape(name), text, re.S | re.M)
    check(m is not None, "the manual page has no section %s" % name)
    return m.group(1)


def main():
    with tempfile.TemporaryDirectory() as dest:
        run = subprocess.run(["cmake", "--install", args.build, "--prefix", PREFIX],
                             env=dict(os.environ, DESTDIR=dest), stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
        print(run.stdout.decode())
        check(run.returncode == 0, "cmake --install failed")
        root = dest + PREFIX

        installed = []
        for top, _, files in os.walk(root):
            installed += [os.path.relpath(os.path.join(top, f), root) for f in files]
        examples = sorted(os.listdir(os.path.join(args.source, "examples")))
        expected = sorted(["bin/quendral", "share/doc/quendral/README.md",
                           "share/doc/quendral/guide.html", "share/man/man1/quendral.1"] +
                          ["share/doc/quendral/examples/" + name for name in examples])
        check(sorted(installed) == expected, "installed %s, expected %s" % (sorted(installed),
                                                                            expected))
        check(not configs_on_path(installed), "a configuration file outside the documentation: "
              "%s" % configs_on_path(installed))
        exe = os.path.join(root, "bin/quendral")
        check(os.access(exe, os.X_OK), "bin/quendral is not executable")
        # The installed README's links lead to what is installed beside it.
        doc = os.path.join(root, "share/doc/quendral")
        with open(os.path.join(doc, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        with open(os.path.join(args.source, "README.md"), encoding="utf-8") as f:
            check(readme.splitlines()[:3] == f.read().splitlines()[:3],
                  "the installed README does not begin as README.md does")
        for target in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", readme):
            check(re.match(r"[a-z]+:", target) or os.path.exists(os.path.join(doc, target)),
                  "the installed README links to %s, which is not installed beside it" % target)
        # The installed guide is the Linux one: no DOS or Windows prompt, no
        # raw platform marker.
        with open(os.path.join(doc, "guide.html"), encoding="utf-8") as f:
            html = f.read()
        for foreign in ("C:\\&gt;", "C:\\Work&gt;", "<!-- only", "QUENDRAL.ZIP"):
            check(foreign not in html, "the installed guide holds %r" % foreign)
        check("--in-place" in html and "On Linux" in html,
              "the installed guide lacks the Linux part")
        for name, source in [("examples/" + name, "examples/" + name) for name in examples]:
            with open(os.path.join(root, "share/doc/quendral", name), "rb") as a, \
                 open(os.path.join(args.source, source), "rb") as b:
                check(a.read() == b.read(), "share/doc/quendral/%s differs from %s" % (name, source))

        text, warnings = render_man(os.path.join(root, "share/man/man1/quendral.1"))
        check(not warnings, "groff warns about the manual page:\n" + warnings)
        with open(os.path.join(args.source, "doc", "guide.md"), encoding="utf-8") as f:
            guide = f.read()
        # The page's own head, then the guide's sections, the Linux notes last.
        order = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                 "FILES", "EXAMPLES", "COMMON MISTAKES", "RECIPES", "LIMITATIONS", "REFERENCE",
                 "ON LINUX", "SEE ALSO"]
        at = [text.find("\n%s\n" % name) for name in order]
        check(all(a >= 0 for a in at) and at == sorted(at),
              "the manual page's sections are not %s" % ", ".join(order))
        check("ON DOS" not in text and "ON WINDOWS" not in text,
              "the manual page holds another build's notes")
        synopsis = section(text, "SYNOPSIS")
        check("quendral SOURCE DESTINATION [NUMUSESTR]" in synopsis,
              "the SYNOPSIS is not the Linux command's: %r" % synopsis)
        description = section(text, "DESCRIPTION")
        check(all(b in description for b in ("quendral", "DOS", "Windows")),
              "the DESCRIPTION does not name the other builds")
        for name, needed in (("ENVIRONMENT", "PATH"), ("FILES", "Quendral.InI"),
                             ("EXIT STATUS", "255"), ("SEE ALSO", "/usr/share/doc/quendral")):
            check(needed in section(text, name), "%s does not name %s" % (name, needed))
        options = section(text, "OPTIONS")
        for option in ("-h", "--help", "/?", "--version"):
            check(option in options, "OPTIONS lacks %s" % option)
        for cell in first_cells(guide, "Exit statuses") + first_cells(guide,
                                                                      "Runtime error locations"):
            check(re.search(r"^\s+%s\s" % re.escape(cell.split(" ")[0]), text, re.M),
                  "the manual page lacks the row %r of the guide" % cell)

        check_search_unchanged(exe, os.path.join(root, "bin"))
        run_example(exe, os.path.join(root, "share/doc/quendral/examples"))


ap = argparse.ArgumentParser()
ap.add_argument("--build", required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()
run_main(main)
