#!/usr/bin/env python3
"""Runs the end-to-end case table against the DOS build, QUENDRAL.EXE, in
one headless DOSBox session.

Every case that runs on DOS gets a directory of its own below one C: drive
(C:\\E001, C:\\E002, ...; `{root}` in a case is that directory's DOS path),
its environment as the whole environment block, its start directory and
its command line. RUNNER.EXE starts the cases one after the other with
standard output redirected to a file and standard input from NUL, clears
the screen before each and records the exit status and the first two rows
of the text screen. The cases are then judged here, as the native runner
judges them: standard output's bytes, the screen line, the exit status and
the files afterwards. Before that, the MZ headers of both executables are
checked against their files.

Usage: run_dos_e2e.py --exe build/dos/QUENDRAL.EXE --runner build/dos/RUNNER.EXE
                      [--case NAME] [--keep DIR] cases/*.json
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import cases_lib  # noqa: E402
import run_e2e  # noqa: E402

PROGRAM = "C:\\QUENDRAL.EXE"
COLUMNS = 80
SCREEN_CELLS = 2 * COLUMNS
# Keys of a case that only the native runner can set up.
NATIVE_ONLY_KEYS = ("harness", "argv")


def check_mz(path):
    """Faults of the MZ header of `path` against the file itself."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 28:
        return ["%s: %d bytes, too short for an MZ header" % (path, len(data))]
    sig, last, pages, relocs, header = struct.unpack("<2sHHHH", data[:10])
    faults = []
    if sig != b"MZ":
        faults.append("%s: signature %r, expected b'MZ'" % (path, sig))
    size = (pages - 1) * 512 + last if last else pages * 512
    if size != len(data):
        faults.append("%s: header gives %d pages, %d in the last: %d bytes; the file has %d"
                      % (path, pages, last, size, len(data)))
    if relocs != 0:
        faults.append("%s: %d relocations, expected none" % (path, relocs))
    if header * 16 > len(data):
        faults.append("%s: header of %d paragraphs is longer than the file" % (path, header))
    return faults


def dos_text(text, case_dir):
    """A case string as DOS sees it: `{root}` is the case's directory."""
    return text.replace("{root}", case_dir).replace("{sep}", ";")


def dos_path(rel):
    return rel.replace("/", "\\")


def list_record(case, tag, case_dir):
    """The runner's record for one case (see runner.cpp)."""
    extra = []
    dos = case.get("dos", {})
    if dos.get("stdout") == "console":
        extra.append("console")
    if "stdin" in dos:
        extra.append("stdin %d %s" % (dos["stdin"].get("offset", 0), dos_path(dos["stdin"]["file"])))
    if "free_paragraphs" in dos:
        extra.append("keep %d" % dos["free_paragraphs"])
    if "fault" in dos:
        extra.append("fault " + dos["fault"])
    return cases_lib.runner_record(case, tag, case_dir, PROGRAM, dos_text, extra)


def unescape(text):
    """The runner's escaped screen text back to bytes."""
    out = bytearray()
    i = 0
    raw = text.encode("latin-1")
    while i < len(raw):
        if raw[i:i + 2] == b"\\x":
            out.append(int(raw[i + 2:i + 4], 16))
            i += 4
        else:
            out.append(raw[i])
            i += 1
    return bytes(out)


def judge(case, before, host_dir, result, got_stdout):
    if "setup" in result:
        return ["the runner could not set the case up: " + result["setup"]]
    if result.get("exec") != "0":
        return ["EXEC of QUENDRAL.EXE failed with DOS error " + result.get("exec", "?")]
    # The screen shows no trailing blanks: both sides are compared without.
    screen = unescape(result["screen"])
    lines = cases_lib.screen_lines(case, "dos")
    if len(lines) > 1:
        return ["a DOS screen shows one line, the error line: %r" % lines]
    want_line = lines[0] if lines else None
    want_screen = b"" if want_line is None else cases_lib.to_bytes(want_line)
    faults = cases_lib.judge_run(case, before, lambda p: cases_lib.find_host(host_dir, p),
                                 int(result["status"]), got_stdout, screen.rstrip(b" "),
                                 want_screen.rstrip(b" "))
    if len(screen) != SCREEN_CELLS:
        faults.append("the runner gave %d screen cells" % len(screen))
    if result.get("vectors") != "given-back":
        faults.append("the INT 23h and 24h vectors at the end: %s, expected given-back"
                      % result.get("vectors"))
    fault = case.get("dos", {}).get("fault")
    if fault is not None:
        # A device failure must be answered "fail" (3); a Ctrl-C handler
        # ends the run and never returns to the injector ("none").
        want_answer = "none" if fault.split(":")[1] == "break" else "3"
        if result.get("fault") != want_answer:
            faults.append("the injected fault %s was answered %s, expected %s"
                          % (fault, result.get("fault"), want_answer))
    if want_line is not None and screen.rstrip(b" ") == want_screen.rstrip(b" "):
        # The cursor stands at the start of the row after the line, so that
        # what a batch file shows next cannot join or overwrite it.
        cursor = "0 %d" % ((len(want_screen) + COLUMNS - 1) // COLUMNS)
        if result.get("cursor") != cursor or result.get("mode") != "03":
            faults.append("mode %s, cursor %s; expected mode 03, cursor %s at the start of the "
                          "row after the line" % (result.get("mode"), result.get("cursor"), cursor))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--runner", required=True)
    ap.add_argument("--case", action="append")
    ap.add_argument("--keep", help="stage the drive here and leave it (for a look afterwards)")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()

    if shutil.which("dosbox") is None:
        raise SystemExit("run_dos_e2e.py: dosbox is needed and not installed "
                         "(scripts/setup.sh installs it)")
    header_faults = check_mz(opts.exe) + check_mz(opts.runner)
    for f in header_faults:
        print("FAIL MZ header: " + f)
    if not header_faults:
        print("ok   MZ headers of %s and %s" % (os.path.basename(opts.exe),
                                                 os.path.basename(opts.runner)))

    chosen, skipped = cases_lib.select_cases(opts.files, opts.case, "dos")
    for case in chosen:
        for key in NATIVE_ONLY_KEYS:
            if key in case:
                raise SystemExit("%s: %r is native-only; mark the case posix-only"
                                 % (case["name"], key))
    if len(chosen) > 999:
        raise SystemExit("run_dos_e2e.py: more than 999 cases")

    if opts.keep:
        shutil.rmtree(opts.keep, ignore_errors=True)
        os.makedirs(opts.keep)
        drive = os.path.abspath(opts.keep)
    else:
        drive = tempfile.mkdtemp(prefix="quendral-dos-")
    try:
        shutil.copy(opts.exe, os.path.join(drive, "QUENDRAL.EXE"))
        shutil.copy(opts.runner, os.path.join(drive, "RUNNER.EXE"))
        os.makedirs(os.path.join(drive, "OUT"))
        staged = []
        records = []
        for i, case in enumerate(chosen, 1):
            tag = "E%03d" % i
            host_dir = os.path.join(drive, tag)
            os.makedirs(host_dir)
            # A case with no native set-up: the native runner's tree is the same.
            staged.append((case, tag, host_dir, run_e2e.make_tree(case, host_dir)))
            records.append(list_record(case, tag, "C:\\" + tag))
        with open(os.path.join(drive, "CASES.LST"), "w", encoding="latin-1", newline="") as f:
            f.write("".join(records))
        with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
            f.write(b"@echo off\r\nC:\\RUNNER.EXE C:\\CASES.LST > C:\\OUT\\RUNNER.LOG < NUL\r\n")

        log = os.path.join(drive, "DOSBOX.LOG")
        session = subprocess.run([os.path.join(HERE, "run_dosbox.sh"), drive, log])
        if session.returncode != 0:
            print("FAIL the DOSBox session ended with status %d (124: it hung)"
                  % session.returncode)

        def outcome(case, tag, host_dir, before):
            res = os.path.join(drive, "OUT", tag + ".RES")
            out = os.path.join(drive, "OUT", tag + ".OUT")
            if not os.path.isfile(res):
                return ["no result: the runner did not reach the case"]
            with open(out, "rb") if os.path.isfile(out) else open(os.devnull, "rb") as f:
                got_stdout = f.read()
            return judge(case, before, host_dir, cases_lib.read_result(res), got_stdout)

        passed, failed = cases_lib.report((s[0], outcome(*s), [s[1]]) for s in staged)
        print("e2e dos: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
        bad = failed or header_faults or session.returncode != 0
        return 1 if bad else 0
    finally:
        if not opts.keep:
            shutil.rmtree(drive, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
