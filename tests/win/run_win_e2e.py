#!/usr/bin/env python3
"""Runs the end-to-end case table against a Windows build, QUENDRAL.EXE,
under Wine, in one Wine process.

Every case that runs on Windows gets a directory of its own below the test
drive (D:\\W64\\E001, ...; `{root}` in a case is that directory's Windows
path), its environment as the whole environment block, its start directory
and its command line. LAUNCH.EXE starts the cases one after the other with
standard input from NUL and standard output and standard error (the
screen) redirected to files, and records each exit status. The cases are
then judged as the other runners judge them: standard output's bytes, the
screen's rows, the exit status and the files afterwards.

Set-ups only Windows has: the case's "win" key may hold "hardlinks"
({"link": "target"}, made on the host before the run), "hold" (a file of
the case that the launcher holds open, shared with nobody, during the run),
"stdin_pipe" (a
file of the case, fed to standard input through a pipe) and
"ctrl_c_after_ms" (standard output is a pipe that is not read until Ctrl-C
has been sent that many milliseconds after the start; the output then only
has to begin with the case's `stdout`, since how much of it the program had
written by then depends on the moment), "while_editing" (a list of
set-ups, ["write", PATH], ["touch", PATH], ["move", FROM, TO] or
["second"] (the same command run once more, which must end with 0), made
while an edit in place waits for standard output, a pipe read until the
edit's new file appears in the case's directory: a write must be refused,
the others must succeed) and "dacl" (a file of the case whose DACL must be the
same after the run as before, and, with "while_editing", the new file's
too when it appears), and of the native
set-ups "harness" may hold "symlinks" (the host's symbolic links, which Wine
follows; Wine shows one to a folder as a reparse point), "chmod" and
"chown" (which Wine shows as the file's DACL and owner; "chown" needs the
superuser, and its cases are skipped without one), "stdout_onto" (standard
output is that file of the case, not compared), "stdout_truncate" and
"stdout_append" (standard output is that file as a Unix shell's `>` and
`>>` give it to Wine, not compared: each such case runs in a Wine session
of its own whose standard output the file is), "stdout": "closed_pipe",
"close" (standard handles not given to
the program; those of standard output and error are not compared), "as_user" with "readonly" (the case runs as an unprivileged
user, in that user's Wine prefix, so that a read-only file is refused). In
`args`, "{short:NAME}" is the short 8.3 name that Windows gives
the file NAME of the start directory (where there is none, the case is
skipped with its reason), and "{root_on:E}" is the case's directory reached
through drive E:, a second drive letter for the same folder.

Usage: run_win_e2e.py --exe build/win64/QUENDRAL.EXE --launcher build/win64/LAUNCH.EXE
                      --prefix DIR --drive DIR --folder W64 [--case NAME] cases/*.json
Exit status 77: the Wine loader for this build is missing (the reason is
printed).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import cases_lib  # noqa: E402
import run_e2e  # noqa: E402
import wine_env  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402
# Keys of a case that only the native or the DOS runner can set up, and the
# native set-ups that work under Wine too.
OTHER_KEYS = ("argv", "dos")
SHARED_HARNESS = ("symlinks", "as_user", "readonly", "stdout_onto", "close", "stdout", "sparse",
                  "stdin", "chmod", "chown", "stdout_truncate", "stdout_append")
# Standard output as a Unix shell redirects it: a session of its own.
SHELL_STDOUT = ("stdout_truncate", "stdout_append")


def win_text(text, case_dir):
    """A case string as the launcher takes it: `{root}` is the case's
    directory, and "{short:NAME}" the launcher's "<<short:NAME>>"."""
    text = re.sub(r"\{short:([^{}]*)\}", r"<<short:\1>>", text)
    text = text.replace("{root_on:E}", wine_env.SECOND_DRIVE + case_dir[2:])
    return text.replace("{root}", case_dir).replace("{sep}", ";")


def list_record(case, tag, case_dir, program):
    """The launcher's record for one case (see launcher.cpp)."""
    extra = []
    harness = case.get("harness", {})
    for fd in harness.get("close", []):
        extra.append("close %d" % fd)
    if harness.get("stdout") == "closed_pipe":
        extra.append("closedpipe")
    onto = harness.get("stdout_onto")
    if onto:
        extra.append("onto %s\\%s" % (case_dir, onto.replace("/", "\\")))
    win = case.get("win", {})
    if win.get("utf8_args"):
        extra.append("utf8")
    if "hold" in win:
        extra.append("hold %s\\%s" % (case_dir, win["hold"].replace("/", "\\")))
    if "stdin_pipe" in win:
        extra.append("stdin %s\\%s" % (case_dir, win["stdin_pipe"].replace("/", "\\")))
    stdin = harness.get("stdin", {})
    if "file" in stdin:
        extra.append("stdinat %d %s\\%s" % (stdin.get("offset", 0), case_dir,
                                             stdin["file"].replace("/", "\\")))
    if "ctrl_c_after_ms" in win:
        extra.append("break %d" % win["ctrl_c_after_ms"])
    if shell_stdout(case):
        extra.append("inheritout")

    def path(rel):
        return "%s\\%s" % (case_dir, rel.replace("/", "\\"))
    if "while_editing" in win:
        extra.append("editing " + case_dir)
        for act in win["while_editing"]:
            extra.append("act %s %s" % (act[0], "|".join(path(p) for p in act[1:])))
    if "dacl" in win:
        extra.append("dacl " + path(win["dacl"]))
    return cases_lib.runner_record(case, tag, case_dir, program, win_text, extra)


def shell_stdout(case):
    return any(key in case.get("harness", {}) for key in SHELL_STDOUT)


def judge_acts(case, acts):
    """What the launcher's set-ups of an edit (TAG.ACT) say against the
    case: each set-up made, each write refused, and the DACLs kept."""
    win = case.get("win", {})
    faults = []
    if "while_editing" in win:
        if "unseen" in acts:
            faults.append("the run ended before the new file of its edit appeared")
        for line in acts:
            if line.startswith("write ") and " refused " not in line:
                faults.append("another program could write while the file was edited: " + line)
            if " failed " in line:
                faults.append("a set-up failed: " + line)
            if line.startswith("second status ") and line != "second status 0":
                faults.append("the second run of the same edit ended with " + line[7:])
        if ["second"] in win["while_editing"] and "second status 0" not in acts:
            faults.append("the second run of the same edit gave no status")
    if "dacl" in win:
        dacls = {}
        for line in acts:
            if line.startswith("dacl "):
                when, _, text = line[5:].partition(" ")
                dacls[when] = text
        want = dacls.get("before", "unreadable")
        if want == "unreadable":
            faults.append("the DACL of %s could not be read before the run" % win["dacl"])
        for when in ("new", "after") if "while_editing" in win else ("after",):
            if dacls.get(when) != want:
                faults.append("the DACL %s the run is %r, expected %r (before it)"
                              % ({"new": "of the new file during", "after": "of %s after"
                                  % win["dacl"]}[when], dacls.get(when), want))
    return faults


def screen_text(case, case_dir):
    """The lines the Windows build writes to standard error when that is a
    file: each line's bytes, whole, then CR LF; `{root}` is the case's
    directory."""
    return b"".join(cases_lib.to_bytes(win_text(line, case_dir)) + b"\r\n"
                    for line in cases_lib.screen_lines(case, "win"))


def stage(case, host_dir):
    before = run_e2e.make_tree(case, host_dir)
    for link, target in case.get("win", {}).get("hardlinks", {}).items():
        os.link(os.path.join(host_dir, target), os.path.join(host_dir, link))
    return before


def judge(case, before, host_dir, case_dir, result, got_stdout, got_screen, acts):
    if "setup" in result:
        return ["the launcher could not start the case: " + result["setup"]]
    harness = case.get("harness", {})
    compare_stdout = not ({"stdout_onto", "stdout"} | set(SHELL_STDOUT)) & set(harness) and \
        1 not in harness.get("close", [])
    return cases_lib.judge_run(case, before, lambda p: cases_lib.find_host(host_dir, p),
                               int(result["status"]), got_stdout, got_screen,
                               screen_text(case, case_dir), compare_stdout=compare_stdout,
                               compare_screen=2 not in harness.get("close", []),
                               stdout_prefix=bool({"ctrl_c_after_ms", "while_editing"}
                                                  & set(case.get("win", {}))),
                               root=host_dir) + judge_acts(case, acts)


def as_user(case):
    return bool(case.get("harness", {}).get("as_user"))


def session_of(case, tag):
    """The Wine session that runs the case: the unprivileged user's (True),
    the root's (False), or one of its own, named by its tag, for standard
    output as a Unix shell redirects it."""
    return tag if shell_stdout(case) else as_user(case)


def shell_stdout_file(case, host_dir):
    """The descriptor of standard output as a Unix shell's `>` or `>>`
    opens it, as the native runner opens it."""
    harness = case["harness"]
    if "stdout_append" in harness:
        return os.open(os.path.join(host_dir, harness["stdout_append"]), os.O_WRONLY | os.O_APPEND)
    return os.open(os.path.join(host_dir, harness["stdout_truncate"]), os.O_WRONLY | os.O_TRUNC)


def read_bytes(path):
    if not os.path.isfile(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--launcher", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--loader-optional", action="store_true",
                    help="a Wine that cannot start this build skips the test (the 32-bit loader)")
    ap.add_argument("--drive", required=True, help="the host folder of drive D:")
    ap.add_argument("--folder", required=True, help="this run's folder on drive D:")
    ap.add_argument("--case", action="append")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    prefix = os.path.abspath(opts.prefix)
    if not os.path.isdir(os.path.join(prefix, "dosdevices")):
        raise SystemExit("run_win_e2e.py: no Wine prefix at %s (the win_prefix test makes it)"
                         % prefix)

    chosen, skipped = cases_lib.select_cases(opts.files, opts.case, "win")
    for case in chosen:
        for key in OTHER_KEYS:
            if key in case:
                raise SystemExit("%s: %r is another platform's set-up; mark the case for it"
                                 % (case["name"], key))
        if set(case.get("harness", {}).get("stdin", {})) - {"file", "offset"}:
            raise SystemExit("%s: harness stdin %r is native-only; mark the case for it"
                             % (case["name"], case["harness"]["stdin"]))
        if case.get("harness", {}).get("stdout", "closed_pipe") != "closed_pipe":
            raise SystemExit("%s: harness stdout %r is native-only; mark the case for it"
                             % (case["name"], case["harness"]["stdout"]))
        if shell_stdout(case) and as_user(case):
            raise SystemExit("%s: standard output from a Unix shell runs as the superuser only"
                             % case["name"])
        for key in case.get("harness", {}):
            if key not in SHARED_HARNESS:
                raise SystemExit("%s: harness %r is native-only; mark the case for it"
                                 % (case["name"], key))

    folder = os.path.join(opts.drive, opts.folder)
    win_folder = "%s\\%s" % (wine_env.DRIVE, opts.folder)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "OUT"))
    shutil.copy(opts.exe, os.path.join(folder, "QUENDRAL.EXE"))
    shutil.copy(opts.launcher, os.path.join(folder, "LAUNCH.EXE"))
    launcher = win_folder + "\\LAUNCH.EXE"
    missing = wine_env.loader_missing(prefix, launcher)
    if missing:
        if not opts.loader_optional:
            print("FAIL " + missing)
            return 1
        print("SKIP every case: " + missing)
        return SKIP

    if os.geteuid() != 0:
        kept = [case for case in chosen if "chown" not in case.get("harness", {})]
        for case in chosen:
            if "chown" in case.get("harness", {}):
                print("SKIP %s: chown needs the superuser" % case["name"])
        skipped += len(chosen) - len(kept)
        chosen = kept

    no_user = wine_env.user_missing(prefix)
    if no_user:
        kept = [case for case in chosen if not as_user(case)]
        for case in chosen:
            if as_user(case):
                print("SKIP %s: %s" % (case["name"], no_user))
        skipped += len(chosen) - len(kept)
        chosen = kept

    staged = []
    # One list for the root's session, one for the unprivileged user's, and
    # one session for each case whose standard output a Unix shell gives.
    records = {False: [], True: []}
    for i, case in enumerate(chosen, 1):
        tag = "E%03d" % i
        host_dir = os.path.join(folder, tag)
        os.makedirs(host_dir)
        staged.append((case, tag, host_dir, stage(case, host_dir)))
        records[session_of(case, tag)] = records.get(session_of(case, tag), []) + [
            list_record(case, tag, "%s\\%s" % (win_folder, tag), win_folder + "\\QUENDRAL.EXE")]
    # The user writes its results beside the root's.
    os.chmod(folder, 0o777)
    os.chmod(os.path.join(folder, "OUT"), 0o777)
    session_status = 0

    def run_sessions(records, stem):
        nonlocal session_status
        for session, lines in records.items():
            if not lines:
                continue
            user = session is True
            name = ("USER" if user else stem if session is False else session) + ".LST"
            with open(os.path.join(folder, name), "w", encoding="latin-1", newline="") as f:
                f.write("out %s\\OUT\r\n" % win_folder + "".join(lines))
            out = None
            if isinstance(session, str):
                case, host_dir = [(c, d) for c, t, d, b in staged if t == session][0]
                out = shell_stdout_file(case, host_dir)
            try:
                run = wine_env.run(prefix, launcher, ["%s\\%s" % (win_folder, name)], 600,
                                   user, stdout=out)
                status = run.returncode
            except subprocess.TimeoutExpired:
                status = 124
            finally:
                if out is not None:
                    os.close(out)
            if status != 0:
                print("FAIL the launcher%s ended with status %d (124: it hung)"
                      % (" of the unprivileged user" if user else "", status))
                session_status = status

    run_sessions(records, "CASES")
    out_dir = os.path.join(folder, "OUT")
    # A case whose program Wine could not start (CreateProcess failing under
    # load) never ran: it is staged afresh and run once more.
    again = {False: [], True: []}
    for n, (case, tag, host_dir, before) in enumerate(staged):
        res = os.path.join(out_dir, tag + ".RES")
        if os.path.isfile(res) and cases_lib.read_result(res).get("setup", "").startswith(
                "CreateProcess failed"):
            print("again %s: Wine could not start it the first time" % case["name"])
            shutil.rmtree(host_dir)
            os.makedirs(host_dir)
            staged[n] = (case, tag, host_dir, stage(case, host_dir))
            again.setdefault(session_of(case, tag), []).append(
                list_record(case, tag, "%s\\%s" % (win_folder, tag), win_folder + "\\QUENDRAL.EXE"))
    if any(again.values()):
        run_sessions(again, "AGAIN")

    results = []
    for case, tag, host_dir, before in staged:
        res = os.path.join(out_dir, tag + ".RES")
        if not os.path.isfile(res):
            results.append((case, ["no result: the launcher did not reach the case"], [tag]))
            continue
        result = cases_lib.read_result(res)
        if result.get("setup", "").startswith("no short name"):
            skipped += 1
            print("SKIP %s: Wine gives %s" % (case["name"], result["setup"]))
            continue
        acts = read_bytes(os.path.join(out_dir, tag + ".ACT")).decode("latin-1").split("\r\n")
        results.append((case, judge(case, before, host_dir, "%s\\%s" % (win_folder, tag), result,
                                    read_bytes(os.path.join(out_dir, tag + ".OUT")),
                                    read_bytes(os.path.join(out_dir, tag + ".ERR")), acts), [tag]))
    passed, failed = cases_lib.report(results)
    print("e2e %s: %d passed, %d failed, %d skipped" % (opts.folder, passed, failed, skipped))
    return 1 if failed or session_status != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
