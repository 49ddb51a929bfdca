"""The version of the tree, as the build reads it (cmake/version.cmake):
the upstream version in VERSION at the top of the tree, and the Debian
version of the top entry of debian/changelog. A new version changes those
two files alone, and every test takes it from here."""

import os
import re

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def upstream(top=TOP):
    """VERSION's version, such as 1.2: the banner's and --version's."""
    with open(os.path.join(top, "VERSION"), encoding="ascii") as f:
        return f.readline().strip()


def debian(top=TOP):
    """The Debian version of the changelog's top entry, such as 1.2-1."""
    path = os.path.join(top, "debian", "changelog")
    with open(path, encoding="utf-8") as f:
        m = re.match(r"quendral \(([^) ]+)\) ", f.readline())
    if m is None:
        raise SystemExit("%s does not begin with \"quendral (VERSION) \"" % path)
    return m.group(1)
