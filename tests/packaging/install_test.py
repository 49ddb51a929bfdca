#!/usr/bin/env python3
"""cmake --install into a temporary DESTDIR: the files land where they
belong, no Quendral.InI lands where PATH may lead, the manual page renders
without warnings and carries the README's tables, and the installed quendral
runs the bundled example copied from the installed documentation."""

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
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "packaging")]
import readme_convert  # noqa: E402
from sample import check, check_search_unchanged, configs_on_path, run_example, run_main  # noqa: E402

PREFIX = "/opt/quendral"


def render_man(page):
    """The page as plain text, through the same tbl and man macros as man(1);
    groff's warnings come back as the second value."""
    run = subprocess.run(["groff", "-t", "-man", "-Tascii", "-ww", "-P-cbou", page],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(run.returncode == 0, "groff failed on %s: %s" % (page, run.stderr.decode()))
    return run.stdout.decode("ascii", "replace"), run.stderr.decode()


def first_cells(readme, title):
    """The first column of the table under "## title" of the README."""
    blocks = readme_convert.find_section(readme_convert.parse(readme), title)
    table = next(b[1] for b in blocks if b[0] == "table")
    return [readme_convert.plain(row[0]) for row in table[1:]]


def section(text, name):
    """The rendered text of the manual section `name`, up to the next one."""
    m = re.search(r"^%s\n(.*?)(?=^[A-Z][A-Z ]+\n)" % re.escape(name), text, re.S | re.M)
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
                           "share/man/man1/quendral.1"] +
                          ["share/doc/quendral/examples/" + name for name in examples])
        check(sorted(installed) == expected, "installed %s, expected %s" % (sorted(installed),
                                                                            expected))
        check(not configs_on_path(installed), "a configuration file outside the documentation: "
              "%s" % configs_on_path(installed))
        exe = os.path.join(root, "bin/quendral")
        check(os.access(exe, os.X_OK), "bin/quendral is not executable")
        for name in ["README.md"] + ["examples/" + name for name in examples]:
            with open(os.path.join(root, "share/doc/quendral", name), "rb") as a, \
                 open(os.path.join(args.source, name), "rb") as b:
                check(a.read() == b.read(), "share/doc/quendral/%s differs from %s" % (name, name))

        text, warnings = render_man(os.path.join(root, "share/man/man1/quendral.1"))
        check(not warnings, "groff warns about the manual page:\n" + warnings)
        with open(os.path.join(args.source, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        # The page opens with the README's sections for users, each with its
        # subsections, and ends with SEE ALSO.
        sections = readme_convert.parse(readme)
        for title in ("Quick start", "Common mistakes", "Recipes", "Limitations"):
            rendered = section(text, title.upper())
            inside = False
            for level, name, _ in sections:
                if level == 2:
                    inside = name == title
                elif level == 3 and inside:
                    check(re.search(r"^   %s$" % re.escape(name), rendered, re.M),
                          "the manual's %s lacks the subsection %r" % (title.upper(), name))
        check(re.search(r"^SEE ALSO\n", text, re.M), "the manual page has no SEE ALSO")
        check(text.index("QUICK START") < text.index("ARGUMENTS"),
              "the manual page does not open with the quick start")
        for man_section, readme_section in (("EXIT STATUS", "Exit statuses"),
                                            ("RUNTIME ERROR LOCATIONS", "Runtime error locations")):
            rendered = section(text, man_section)
            for cell in first_cells(readme, readme_section):
                check(re.search(r"^\s+%s\s" % re.escape(cell), rendered, re.M),
                      "the manual's %s lacks the row %r of the README" % (man_section, cell))

        check_search_unchanged(exe, os.path.join(root, "bin"))
        run_example(exe, os.path.join(root, "share/doc/quendral/examples"))


ap = argparse.ArgumentParser()
ap.add_argument("--build", required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()
run_main(main)
