#!/usr/bin/env python3
"""The edit in place against a user who swaps the name it edits, unslowed.

The superuser edits www/page.html, where www and page.html belong to an
unprivileged user; that user swaps page.html, as fast as it can, between a
file of its own and a symbolic link to a file of the superuser's (mode 0600).
Whatever each run ends with, the superuser's file must never change: its
bytes, mode and owner stay, and the edit leaves no new file behind.

Usage: race_test.py --exe build/quendral [--tries 400]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402

NOBODY = 65534
SECRET = b"root's own colour\n"


def swapper(www):
    """The other user, in a child process: page.html swapped for a link and
    back, each by one rename, until the parent stops it."""
    pid = os.fork()
    if pid != 0:
        return pid
    try:
        os.setgid(NOBODY)
        os.setuid(NOBODY)
        page = os.path.join(www, "page.html")
        link = os.path.join(www, "swap.lnk")
        mine = os.path.join(www, "swap.txt")
        while True:
            try:
                os.symlink("../secret.txt", link)
                os.rename(link, page)
                with open(mine, "wb") as f:
                    f.write(b"The colour of the page.\n")
                os.rename(mine, page)
            except OSError:
                for p in (link, mine):
                    try:
                        os.unlink(p)
                    except OSError:
                        pass
    finally:
        os._exit(0)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--tries", type=int, default=400)
    opts = ap.parse_args()
    if os.geteuid() != 0:
        print("skipped: the race needs the superuser and another user")
        return SKIP
    root = tempfile.mkdtemp(prefix="quendral-race-")
    os.chmod(root, 0o755)
    try:
        with open(os.path.join(root, "Quendral.InI"), "wb") as f:
            f.write(b"NumUseStr=0\r\nOldText0=colour\r\nNewText0=color\r\n")
        secret = os.path.join(root, "secret.txt")
        with open(secret, "wb") as f:
            f.write(SECRET)
        os.chmod(secret, 0o600)
        www = os.path.join(root, "www")
        os.mkdir(www)
        with open(os.path.join(www, "page.html"), "wb") as f:
            f.write(b"The colour of the page.\n")
        for p in (www, os.path.join(www, "page.html")):
            os.chown(p, NOBODY, NOBODY)
        child = swapper(www)
        statuses = {}
        faults = []
        try:
            for i in range(opts.tries):
                run = subprocess.run([os.path.abspath(opts.exe), "--in-place", "www/page.html"],
                                     cwd=root, env={"PATH": ""}, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
                statuses[run.returncode] = statuses.get(run.returncode, 0) + 1
                st = os.lstat(secret)
                with open(secret, "rb") as f:
                    data = f.read()
                if data != SECRET or st.st_mode & 0o7777 != 0o600 or st.st_uid != 0:
                    faults.append("try %d (status %d): the superuser's file changed: %r, %o, %d"
                                  % (i, run.returncode, data, st.st_mode & 0o7777, st.st_uid))
                    break
        finally:
            os.kill(child, signal.SIGKILL)
            os.waitpid(child, 0)
        left = [n for n in os.listdir(www) if n.startswith(".quendral-")]
        if left:
            faults.append("new files left behind: %r" % left)
        print("statuses of %d tries: %s" % (opts.tries, ", ".join(
            "%d: %d" % kv for kv in sorted(statuses.items()))))
        for fault in faults:
            print("FAIL " + fault)
        print("race: %d passed, %d failed" % (0 if faults else 1, 1 if faults else 0))
        return 1 if faults else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
