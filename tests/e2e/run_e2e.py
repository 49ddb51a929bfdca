#!/usr/bin/env python3
"""Runs the end-to-end case table against the native quendral.

Each case runs in a fresh directory tree with exactly the environment the
case gives, standard output and standard error (the screen) redirected to
files, and is judged on standard output's bytes, the screen line, the exit
status and the files afterwards.

Usage: run_e2e.py --exe build/quendral [--case NAME] cases/*.json
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases_lib  # noqa: E402

NOBODY = 65534
TIMEOUT = 60


def expand(text, root):
    return text.replace("{root}", root).replace("{sep}", ";")


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise SystemExit("run_e2e.py: %s is needed and not installed" % name)
    return path


def make_tree(case, root):
    for d in case.get("dirs", []):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    before = cases_lib.before_files(case)
    for p, data in before.items():
        full = os.path.join(root, p)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    harness = case.get("harness", {})
    for link, target in harness.get("symlinks", {}).items():
        os.symlink(target, os.path.join(root, link))
    for p, size in harness.get("sparse", {}).items():
        with open(os.path.join(root, p), "wb") as f:
            f.truncate(size)
    if "fifo" in harness:
        os.mkfifo(os.path.join(root, harness["fifo"]))
    if harness.get("as_user"):
        # The unprivileged user may go everywhere in the tree.
        for dirpath, dirnames, filenames in os.walk(root):
            os.chmod(dirpath, 0o777)
            for n in filenames:
                full = os.path.join(dirpath, n)
                if not os.path.islink(full):
                    os.chmod(full, 0o666)
    for p in harness.get("readonly", []):
        os.chmod(os.path.join(root, p), 0o444)
    return before


def command(case, exe, root):
    if "argv" in case:
        return [exe] + case["argv"]
    args = expand(case.get("args", ""), root).split(" ") if case.get("args") else []
    cmd = [exe] + [a for a in args if a != ""]
    harness = case.get("harness", {})
    if harness.get("readonly_mount"):
        # A private mount namespace in which the case's tree is read-only:
        # every create in it fails as on a write-protected disk.
        script = ('"$0" --bind "$1" "$1" && "$0" -o remount,bind,ro "$1" "$1" && cd "$2" && shift 2'
                  ' && exec "$@"')
        cwd = os.path.join(root, case.get("cwd", ""))
        cmd = [tool("unshare"), "-rm", tool("sh"), "-c", script, tool("mount"), root, cwd] + cmd
    if harness.get("as_user"):
        cmd = [tool("setpriv"), "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + cmd
    return cmd


def run_case(case, exe):
    root = tempfile.mkdtemp(prefix="quendral-e2e-")
    os.chmod(root, 0o755)
    try:
        before = make_tree(case, root)
        harness = case.get("harness", {})
        env = {k: expand(v, root) for k, v in case.get("env", {}).items()}
        cwd = os.path.join(root, case.get("cwd", ""))
        out_path = os.path.join(tempfile.gettempdir(), os.path.basename(root) + ".out")
        err_path = os.path.join(tempfile.gettempdir(), os.path.basename(root) + ".err")
        stdout_target = harness.get("stdout", out_path)
        with open(stdout_target, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen(command(case, exe, root), cwd=cwd, env=env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            if "interrupt_after" in harness:
                time.sleep(harness["interrupt_after"])
                proc.send_signal(signal.SIGINT)
            try:
                status = proc.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                return ["did not end within %d s" % TIMEOUT]
        with open(err_path, "rb") as f:
            screen = f.read()
        got_stdout = b""
        if stdout_target == out_path:
            with open(out_path, "rb") as f:
                got_stdout = f.read()
        os.unlink(err_path)
        if os.path.exists(out_path):
            os.unlink(out_path)
        return judge(case, before, root, status, got_stdout, screen,
                     compare_stdout=stdout_target == out_path)
    finally:
        for dirpath, dirnames, filenames in os.walk(root):
            os.chmod(dirpath, 0o777)
        shutil.rmtree(root, ignore_errors=True)


def judge(case, before, root, status, got_stdout, screen, compare_stdout):
    faults = []
    want_status = case["status"]
    if status != want_status:
        faults.append("status %d, expected %d" % (status, want_status))
    if compare_stdout:
        want = cases_lib.expand_stdout(case.get("stdout", ""))
        if got_stdout != want:
            faults.append("standard output differs:\n      got      %r\n      expected %r"
                          % (got_stdout, want))
    want_screen = case.get("screen")
    want_screen = b"" if want_screen is None else glyph_text(cases_lib.to_bytes(want_screen))
    if screen != want_screen:
        faults.append("screen differs:\n      got      %r\n      expected %r" % (screen, want_screen))
    def locate(p):
        full = os.path.join(root, p)
        return full if os.path.lexists(full) else None

    faults += cases_lib.judge_files(case, before, locate)
    return faults


def glyph_text(data):
    """A screen line as the native build shows it where standard error is no
    terminal: every byte as its code page 437 glyph, then a line feed."""
    out = bytearray()
    for b in data:
        if 0x20 <= b < 0x7F:
            out.append(b)
        else:
            out += CP437_LOW.get(b, bytes([b]).decode("cp437")).encode("utf-8")
    return bytes(out) + b"\n"


CP437_LOW = dict(enumerate(" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"))
CP437_LOW[0x7F] = "⌂"
CP437_LOW[0xFF] = "\u00a0"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--case", action="append")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    exe = os.path.abspath(opts.exe)
    passed = failed = 0
    cases, skipped = cases_lib.select_cases(opts.files, opts.case, "posix")
    for case in cases:
        faults = run_case(case, exe)
        if faults:
            failed += 1
            print("FAIL %s (%s)" % (case["name"], case["_file"]))
            for f in faults:
                print("    " + f)
        else:
            passed += 1
            print("ok   %s" % case["name"])
    print("e2e: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
