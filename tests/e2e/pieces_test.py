#!/usr/bin/env python3
"""The program that reads ahead and gathers its writes, held to the same
program making one read and one write a block (the build's
quendral-block-by-block) at every failure: both run the same case, and
standard output, the error line, the status and the destination's bytes
must be the same.

Usage: pieces_test.py --exe build/quendral --reference build/quendral-block-by-block
                      [--emulator CMD] [--case NAME]

The sources span many blocks and several of the program's pieces. The
faults: a file-size limit met by the destination or by standard output, a
full disk (a small tmpfs in a user and mount namespace), a failing first
write, a read that fails where a piece begins, failing and interrupted
changes of directory, standard output failing at its N-th write (a closed
pipe, a device error, a full disk), Ctrl-C and SIGTERM, a source that
shrinks or grows while the run is held back, and the standard streams and
destinations that are written block by block. Faults made by strace or in a
namespace are skipped where they cannot be made (an emulator, no strace, no
namespaces).
"""

import argparse
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402

BLOCK = 29999
CONFIG = b"NumUseStr=1\r\nOldText0=<X>\r\nNewText0=[x]\r\nOldText1=<long>\r\nNewText1=<longer text>\r\n"


def sparse_source(blocks, seed):
    """About `blocks` blocks of text, occurrences in every third block (some
    of them growing the output), the others without any."""
    rng = random.Random(seed)
    data = bytearray(b"The quick brown fox jumps.\r\n" * (blocks * BLOCK // 28 + 1))
    del data[blocks * BLOCK - 1234:]
    for k in range(0, blocks, 3):
        for _ in range(rng.randrange(1, 4)):
            at = k * BLOCK + rng.randrange(0, BLOCK - 20)
            text = b"<X>" if rng.random() < 0.5 else b"<long>"
            data[at:at + len(text)] = text
    return bytes(data)


def dense_source(size):
    """An occurrence every 9 bytes: standard output grows faster than the
    destination."""
    return (b"abcdef<X>" * (size // 9 + 1))[:size]


class Case:
    def __init__(self, name, source, **kw):
        self.name = name
        self.source = source
        self.kw = kw


def cases():
    sparse = sparse_source(40, 7)
    dense = dense_source(20 * BLOCK + 5)
    return [
        Case("whole-copy", sparse),
        Case("whole-copy-report-to-a-device", sparse, stdout="pty"),
        Case("destination-size-limit-mid-block", sparse, fsize=17 * BLOCK + 4321),
        Case("destination-size-limit-at-a-block-end", sparse, fsize=20 * BLOCK),
        Case("standard-output-size-limit-before-the-destination's", dense, fsize=1000000),
        Case("destination-on-a-full-disk", sparse, tmpfs=900 * 1024),
        Case("destination-on-a-full-disk-growing-past-its-source", dense_source(900 * 1024),
             tmpfs=1200 * 1024, pairs=b"NumUseStr=0\r\nOldText0=<X>\r\nNewText0=<XXXXXXXX>\r\n"),
        Case("first-destination-write-fails", sparse, inject=("DEST", "write", "error=EIO", 1)),
        Case("first-destination-write-finds-no-room", sparse,
             inject=("DEST", "write", "error=ENOSPC", 1)),
        Case("first-source-read-fails", sparse, inject=("SRC", "read", "error=EIO", 1)),
        Case("read-at-the-second-piece-fails", sparse, second_read_fails=True),
        Case("change-to-the-destination-directory-fails-before-block-12", sparse,
             inject=("OUTDIR", "fchdir", "error=EACCES", 12)),
        Case("change-to-the-source-directory-fails-before-block-30", sparse,
             inject=("INDIR", "fchdir", "error=EACCES", 30)),
        Case("ctrl-c-before-block-14", sparse, inject=("OUTDIR", "fchdir", "signal=SIGINT", 14)),
        Case("sigterm-before-block-25", sparse, inject=("INDIR", "fchdir", "signal=SIGTERM", 25)),
        Case("standard-output-pipe-closed-at-its-6000th-write", dense,
             inject=("STDOUT", "write", "error=EPIPE", 6000)),
        Case("standard-output-device-fails-at-its-9000th-write", dense,
             inject=("STDOUT", "write", "error=EIO", 9000)),
        Case("standard-output-full-at-its-7th-write", sparse,
             inject=("STDOUT", "write", "error=ENOSPC", 7)),
        Case("source-shrinks-while-the-run-waits", sparse,
             inject=("OUTDIR", "fchdir", "delay_enter=600000", 9), meanwhile=("truncate", 13 * BLOCK + 77)),
        Case("source-grows-while-the-run-waits", sparse,
             inject=("OUTDIR", "fchdir", "delay_enter=600000", 9), meanwhile=("append", 50000)),
        Case("standard-output-closed-pipe", sparse, stdout="closed_pipe"),
        Case("standard-output-full-device", sparse, stdout="/dev/full"),
        Case("report-to-dev-null", sparse, stdout="/dev/null"),
        Case("destination-is-a-full-device", sparse, dest="/dev/full"),
        Case("edit-in-place", sparse, in_place=True),
        Case("edit-in-place-meets-a-size-limit", sparse, in_place=True, fsize=9 * BLOCK + 5),
        Case("edit-in-place-interrupted-before-block-20", sparse, in_place=True,
             inject=("INDIR", "fchdir", "signal=SIGINT", 20)),
    ]


def tool(name):
    return shutil.which(name)


def run(exe, case, root, opts):
    """One run of `case` by `exe` in a fresh tree below `root`; gives what
    is compared, or None where the case cannot run here."""
    if os.path.exists(root):
        shutil.rmtree(root)
    indir = os.path.join(root, "in")
    outdir = os.path.join(root, "out")
    os.makedirs(indir)
    os.makedirs(outdir)
    with open(os.path.join(indir, "Quendral.InI"), "wb") as f:
        f.write(case.kw.get("pairs", CONFIG))
    src = os.path.join(indir, "SRC.TXT")
    with open(src, "wb") as f:
        f.write(case.source)
    dest = case.kw.get("dest", os.path.join(outdir, "OUT.TXT"))
    stdout_path = os.path.join(root, "stdout.txt")
    cmd = opts["emulator"] + [exe, src, dest]
    if case.kw.get("in_place"):
        # The file itself is the one compared afterwards.
        cmd = opts["emulator"] + [exe, "--in-place", src]
        dest = src
    env = {"PATH": indir}
    preexec = None
    if "fsize" in case.kw:
        limit = case.kw["fsize"]

        def preexec():
            import resource
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    inject = case.kw.get("inject")
    if case.kw.get("second_read_fails"):
        if "second_read" not in opts:
            return None
        inject = ("SRC", "read", "error=EIO", opts["second_read"][exe])
    if inject is not None:
        if opts["emulator"] or not tool("strace"):
            return None
        paths = {"DEST": dest, "SRC": src, "INDIR": indir, "OUTDIR": outdir, "STDOUT": stdout_path}
        what, call, effect, when = inject
        cmd = [tool("strace"), "-o", "/dev/null", "--quiet=path-resolution", "-P", paths[what],
               "-e", "trace=" + call, "-e", "inject=%s:%s:when=%d" % (call, effect, when), "--"] + cmd
    copy = os.path.join(root, "dest.copy")
    if "tmpfs" in case.kw:
        if not opts["namespaces"]:
            return None
        # The destination's directory is a small tmpfs of a namespace of its
        # own; what the run left in it is copied out before it goes.
        q = shlex.quote
        script = ('%s -t tmpfs -o size=%d tmpfs %s || exit 99; "$@"; s=$?; %s %s > %s; exit $s'
                  % (q(tool("mount")), case.kw["tmpfs"], q(outdir), q(tool("cat")),
                     q(os.path.join(outdir, "OUT.TXT")), q(copy)))
        cmd = [tool("unshare"), "-rm", tool("sh"), "-c", script, "sh"] + cmd
    stdout_kind = case.kw.get("stdout", "file")
    master = None
    if stdout_kind == "file":
        out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    elif stdout_kind == "closed_pipe":
        r, out = os.pipe()
        os.close(r)
    elif stdout_kind == "pty":
        import pty
        import tty
        master, out = pty.openpty()
        tty.setraw(out)
    else:
        out = os.open(stdout_kind, os.O_WRONLY)
    err = os.open(os.path.join(root, "stderr.txt"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    proc = subprocess.Popen(cmd, cwd=indir, env=env, stdin=subprocess.DEVNULL, stdout=out,
                            stderr=err, preexec_fn=preexec)
    os.close(out)
    os.close(err)
    got_stdout = b""
    reader = None
    if master is not None:
        chunks = []

        def read_all():
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                chunks.append(chunk)
        reader = threading.Thread(target=read_all)
        reader.start()
    if "meanwhile" in case.kw:
        # While the run is held at the delayed call: the source changes.
        time.sleep(0.3)
        how, n = case.kw["meanwhile"]
        with open(src, "r+b") as f:
            if how == "truncate":
                f.truncate(n)
            else:
                f.seek(0, os.SEEK_END)
                f.write(b"z" * n)
    status = proc.wait(timeout=120)
    if reader is not None:
        reader.join()
        os.close(master)
        got_stdout = b"".join(chunks)
    elif stdout_kind == "file":
        with open(stdout_path, "rb") as f:
            got_stdout = f.read()
    with open(os.path.join(root, "stderr.txt"), "rb") as f:
        # The failure line names the run's own tree, which differs between
        # the two programs' runs only by its path.
        screen = f.read().replace(os.fsencode(root), b"{root}")
    kept = copy if "tmpfs" in case.kw else dest
    got_dest = None
    if kept.startswith(root) and os.path.exists(kept):
        with open(kept, "rb") as f:
            got_dest = f.read()
    return {"status": status, "stdout": got_stdout, "screen": screen, "destination": got_dest}


def describe(name, a, b):
    if isinstance(a, bytes) and isinstance(b, bytes):
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        return "%s differs at byte %d (%d and %d bytes): %r / %r" % (
            name, at, len(a), len(b), a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40])
    return "%s: %r / %r" % (name, a, b)


def second_read_block(exe, root, opts):
    """The block at which the program's second read of a source of many
    pieces begins, from the count its first read asked for; None where
    strace cannot tell."""
    if opts["emulator"] or not tool("strace"):
        return None
    os.makedirs(root, exist_ok=True)
    src = os.path.join(root, "SRC.TXT")
    with open(src, "wb") as f:
        f.write(sparse_source(40, 7))
    with open(os.path.join(root, "Quendral.InI"), "wb") as f:
        f.write(CONFIG)
    log = os.path.join(root, "trace")
    subprocess.run([tool("strace"), "-o", log, "-P", src, "-e", "trace=read", exe, src,
                    os.path.join(root, "OUT.TXT")], cwd=root, env={"PATH": root},
                   stdout=subprocess.DEVNULL, check=True)
    with open(log) as f:
        for line in f:
            if line.startswith("read("):
                return int(line.rsplit(" = ", 1)[1]) // BLOCK
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--reference", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--case", action="append")
    args = ap.parse_args()
    opts = {"emulator": shlex.split(args.emulator),
            "namespaces": bool(tool("unshare")) and subprocess.run(
                [tool("unshare"), "-rm", "true"], capture_output=True).returncode == 0}
    exe = os.path.abspath(args.exe)
    ref = os.path.abspath(args.reference)
    passed = failed = skipped = 0
    work = tempfile.mkdtemp(prefix="quendral-pieces-")
    try:
        # The program's second read fails where its second piece begins; one
        # read a block meets the same failure at the read of that block.
        block = second_read_block(exe, os.path.join(work, "trace"), opts)
        if block is not None:
            opts["second_read"] = {exe: 2, ref: block + 1}
        for case in cases():
            if args.case and case.name not in args.case:
                continue
            got = [run(e, case, os.path.join(work, side), opts)
                   for e, side in ((exe, "pieces"), (ref, "blocks"))]
            if got[0] is None:
                skipped += 1
                print("skip %s: its fault cannot be made here" % case.name)
                continue
            faults = [describe(k, got[0][k], got[1][k]) for k in got[0] if got[0][k] != got[1][k]]
            if faults:
                failed += 1
                print("FAIL %s:\n  %s" % (case.name, "\n  ".join(faults)))
            else:
                passed += 1
                print("ok %s (status %d, %d bytes of standard output)"
                      % (case.name, got[0]["status"], len(got[0]["stdout"])))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("pieces: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    if failed:
        return 1
    return SKIP if passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
