#!/usr/bin/env python3
"""An edit in place writes its new file out to the disk before the file
takes the original's place: FlushFileBuffers on the new file's handle after
its last WriteFile and before it is closed and ReplaceFileW puts it in place.
No file's bytes can show a flush, so the run's calls are read from Wine's
relay trace (WINEDEBUG=+relay), which logs each call of the program.

Usage: flush_test.py --exe build/win64/QUENDRAL.EXE --launcher build/win64/LAUNCH.EXE
                     --prefix DIR --drive DIR --folder F64
Exit status 77: the Wine loader for this build is missing (the reason is
printed).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_env  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402

# "0104:Call KERNEL32.WriteFile(0000004c,...) ret=..." and
# "0104:Ret  KERNEL32.CreateFileW() retval=0000004c ret=...".
CALL = re.compile(r"^([0-9a-f]+):Call KERNEL32\.(\w+)\((.*)\) ret=")
RET = re.compile(r"^([0-9a-f]+):Ret  KERNEL32\.(\w+)\(\) retval=([0-9a-f]+)")


def first_arg(args):
    return int(args.split(",", 1)[0], 16)


def calls_of_the_new_file(trace):
    """The run's calls on its new file, in their order: (function, line)
    from the CreateFileW that made it on; None where it was never made."""
    lines = trace.splitlines()
    for i, line in enumerate(lines):
        m = CALL.match(line)
        if m and m.group(2) == "CreateFileW" and ".quendral-" in m.group(3):
            thread = m.group(1)
            break
    else:
        return None
    handle = None
    calls = []
    for line in lines[i + 1:]:
        if not line.startswith(thread + ":"):
            continue
        if handle is None:
            r = RET.match(line)
            if r and r.group(2) == "CreateFileW":
                handle = int(r.group(3), 16)
            continue
        m = CALL.match(line)
        if not m:
            continue
        name, args = m.group(2), m.group(3)
        if name == "ReplaceFileW" and ".quendral-" in args:
            calls.append((name, line))
            break
        if name in ("WriteFile", "FlushFileBuffers", "CloseHandle") and first_arg(args) == handle:
            calls.append((name, line))
    return calls


def judge(calls):
    """What is wrong with the order of the calls on the new file."""
    if calls is None:
        return ["the run made no new file beside the original"]
    names = [name for name, _ in calls]
    if "WriteFile" not in names or names[-1] != "ReplaceFileW":
        return ["the new file was not written and put in place: %s" % names]
    last_write = len(names) - 1 - names[::-1].index("WriteFile")
    rest = names[last_write + 1:]
    closed = rest.index("CloseHandle") if "CloseHandle" in rest else len(rest)
    if "FlushFileBuffers" not in rest[:closed]:
        return ["no FlushFileBuffers of the new file between its last write and its close "
                "before ReplaceFileW: %s" % names]
    return []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--launcher", required=True, help="a program of the same width, to probe Wine")
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--loader-optional", action="store_true",
                    help="a Wine that cannot start this build skips the test (the 32-bit loader)")
    ap.add_argument("--drive", required=True)
    ap.add_argument("--folder", required=True)
    opts = ap.parse_args()
    prefix = os.path.abspath(opts.prefix)
    folder = os.path.join(opts.drive, opts.folder)
    win_folder = "%s\\%s" % (wine_env.DRIVE, opts.folder)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(opts.exe, os.path.join(folder, "QUENDRAL.EXE"))
    shutil.copy(opts.launcher, os.path.join(folder, "LAUNCH.EXE"))
    missing = wine_env.loader_missing(prefix, win_folder + "\\LAUNCH.EXE")
    if missing:
        if not opts.loader_optional:
            print("FAIL " + missing)
            return 1
        print("SKIP the flush of an edit in place: " + missing)
        return SKIP
    with open(os.path.join(folder, "Quendral.InI"), "wb") as f:
        f.write(b"NumUseStr=0\r\nOldText0=colour\r\nNewText0=color\r\n")
    with open(os.path.join(folder, "a.txt"), "wb") as f:
        f.write(b"A colour.\n" * 4000)
    # Started in the folder, where it finds its Quendral.InI.
    env = wine_env.environment(prefix)
    env["WINEDEBUG"] = "+relay"
    try:
        proc = subprocess.run([wine_env.tool("wine"), win_folder + "\\QUENDRAL.EXE", "--in-place",
                               "a.txt"], env=env, cwd=folder, timeout=300,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    except subprocess.TimeoutExpired:
        print("FAIL the edit did not end within 300 s")
        return 1
    faults = []
    if proc.returncode != 0:
        faults.append("the edit ended with status %d" % proc.returncode)
    with open(os.path.join(folder, "a.txt"), "rb") as f:
        if f.read() != b"A color.\n" * 4000:
            faults.append("a.txt is not the edited file")
    faults += judge(calls_of_the_new_file(proc.stderr.decode("latin-1")))
    for f in faults:
        print("FAIL " + f)
    if not faults:
        print("ok   the new file was flushed after its last write and before ReplaceFileW")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
