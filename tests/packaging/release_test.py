#!/usr/bin/env python3
"""The upstream tarball of scripts/release.sh holds the commit, not the tree:
in a clone whose tree differs from its commit (a tracked file changed, a
file git does not know, this tree's release.sh), two runs a second apart,
the files touched between them, give the same bytes, whose members are the
commit's files with the commit's contents.

Usage: release_test.py --source DIR
"""

import argparse
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packaging_lib import check, run_main, skip  # noqa: E402


def git(clone, *args):
    return subprocess.run(["git", "-C", clone] + list(args), capture_output=True, check=True).stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    if shutil.which("git") is None:
        skip("git is not installed")
    if subprocess.run(["git", "-C", args.source, "rev-parse", "--git-dir"],
                      capture_output=True).returncode != 0:
        skip("not a git checkout")
    with tempfile.TemporaryDirectory() as tmp:
        clone = os.path.join(tmp, "clone")
        subprocess.run(["git", "clone", "--quiet", "--shared", args.source, clone], check=True)
        # The script as this tree has it, and a tree that is not the commit.
        shutil.copy(os.path.join(args.source, "scripts", "release.sh"),
                    os.path.join(clone, "scripts", "release.sh"))
        with open(os.path.join(clone, "README.md"), "ab") as f:
            f.write(b"A change that is not committed.\n")
        with open(os.path.join(clone, "UNTRACKED.TXT"), "wb") as f:
            f.write(b"A file git does not know.\n")
        with open(os.path.join(clone, "VERSION")) as f:
            version = f.read().strip()
        made = []
        for n in range(2):
            if n:
                time.sleep(1.1)
                for dirpath, dirnames, filenames in os.walk(clone):
                    for name in filenames:
                        os.utime(os.path.join(dirpath, name))
            out = os.path.join(tmp, "out%d" % n)
            done = subprocess.run(["sh", os.path.join(clone, "scripts", "release.sh"), out],
                                  capture_output=True, text=True)
            check(done.returncode == 0, "release.sh failed: %s" % done.stderr)
            with open(os.path.join(out, "quendral-%s.tar.gz" % version), "rb") as f:
                made.append(f.read())
        check(made[0] == made[1], "two runs of release.sh gave different tarballs")
        print("two runs a second apart: the same %d bytes" % len(made[0]))

        prefix = "quendral-%s/" % version
        with tarfile.open(fileobj=io.BytesIO(made[0])) as tar:
            members = {m.name[len(prefix):]: m for m in tar.getmembers() if m.isfile()}
            committed = git(clone, "ls-tree", "-r", "--name-only", "HEAD").decode().split("\n")
            committed = sorted(p for p in committed if p)
            check(sorted(members) == committed, "the tarball's files are not the commit's: %r"
                  % sorted(set(members) ^ set(committed))[:10])
            for name in ("README.md", "scripts/release.sh"):
                check(tar.extractfile(members[name]).read() == git(clone, "show", "HEAD:" + name),
                      "%s in the tarball is not the commit's" % name)
        print("its %d files are the commit's, with the commit's contents" % len(members))


run_main(main)
