#!/usr/bin/env python3
"""Runs the commands that the README shows its users and checks that they
still give what the README says they give.

A code block that the README wants checked is preceded by a comment:

  <!-- check: sh [continue] -->    a shell transcript: "$ " starts a
      command ("> " continues it), the lines up to the next command are its
      output (standard output and standard error, CR LF read as LF). A line
      "..." stands for any number of lines. Every command must end with
      status 0, unless the command after it is "echo $?", which shows it.
      The version in the banner and in the line of --version stands for
      the version built (VERSION's).
  <!-- check: dos [continue] -->   a DOS transcript: "C:\\> " starts a
      command. Each transcript runs in DOSBox, in a fresh drive C: that holds
      QUENDRAL.EXE; the output of a command without a redirection of its
      own is caught in a file and compared as above. A command that runs a
      batch file of the transcript or redirects its output must show none.
  <!-- check: win [continue] -->   a Windows console transcript, as a DOS
      one ("C:\\Work> " starts a command), run by Wine's cmd.exe in a folder
      of the Wine prefix's test drive that holds the Windows QUENDRAL.EXE.
  <!-- check: file NAME -->        the block is the file NAME, put into
      the directory of the next transcript (for DOS and Windows with CR LF
      line ends).

A transcript starts in a fresh, empty directory, or with "continue" in the
directory that the previous transcript of its kind left. Every code block in
the sections for users (quick start, common mistakes, recipes, limitations)
must carry one of these comments, so that no command shown there goes
unchecked.

  readme_test.py --readme README.md --exe build/quendral
  readme_test.py --readme README.md --dos-exe build/dos/QUENDRAL.EXE --dosbox tests/dos/run_dosbox.sh
  readme_test.py --readme README.md --win-exe build/win64/QUENDRAL.EXE \
                 --wine-prefix build/wine/prefix --wine-drive build/wine/drive

The first runs the sh transcripts with the native quendral first on PATH;
the second the DOS transcripts (status 77, skipped, without the DOS build or
DOSBox); the third the Windows transcripts (status 77 without the Windows
build).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

USER_SECTIONS = ("Quick start", "Common mistakes", "Recipes", "Limitations")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402
import version  # noqa: E402

# The output lines that carry the version (the banner's second line, the
# line of --version) show the version of the day the transcript was
# written: they stand for the version built, VERSION's, so that a new
# version needs no new transcripts (the manuals made from the guide show
# their own version there too).
VERSION_LINES = [
    re.compile(r"^(  v)[0-9][^ ]*(  byte-exact, block by block, pairs from Quendral\.InI)$"),
    re.compile(r"^(quendral )[0-9][^ ]*()$"),
]


def with_version(line):
    for pattern in VERSION_LINES:
        m = pattern.match(line)
        if m:
            return m.group(1) + version.upstream() + m.group(2)
    return line
TIMEOUT = 60

# The stem of the folders of a document's Windows transcripts.
FOLDER_STEM = "README"
MARK = re.compile(r"^<!-- check: (sh|dos|win|file)(?: (continue))?(?: (\S+))? -->$")
DOS_PROMPT = re.compile(r"^[A-Z]:\\[^>]*> ?(.*)$")
# Between commands of a shell transcript: the status of the command before.
STATUS = re.compile(rb"\x01(\d+)\x01\n")


class Block:
    def __init__(self, kind, cont, name, line, lines):
        self.kind, self.cont, self.name, self.line, self.lines = kind, cont, name, line, lines


def read_blocks(path):
    """The marked blocks, in order; and the fences of the users' sections
    that carry no mark."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks, unmarked = [], []
    section = None
    mark = None
    i = 0
    while i < len(lines):
        line = lines[i]
        heading = re.match(r"^## (.*)$", line)
        if heading:
            section = heading.group(1).strip()
        m = MARK.match(line.strip())
        if m:
            mark = (m.group(1), m.group(2) is not None, m.group(3), i + 1)
        elif line.startswith("```"):
            start = i
            i += 1
            body = []
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            if mark is not None:
                kind, cont, name, _ = mark
                if kind == "file" and not name:
                    raise SystemExit("README line %d: a file block needs a name" % (start + 1))
                blocks.append(Block(kind, cont, name, start + 1, body))
            elif section in USER_SECTIONS:
                unmarked.append(start + 1)
            mark = None
        elif line.strip():
            mark = None
        i += 1
    return blocks, unmarked


def commands(block, prompt):
    """The (command, expected output lines) pairs of a transcript."""
    out = []
    for line in block.lines:
        m = prompt(line)
        if m is not None:
            out.append([m, []])
        elif out and line.startswith("> ") and not out[-1][1] and block.kind == "sh":
            out[-1][0] += "\n" + line[2:]
        elif out:
            out[-1][1].append(with_version(line))
        elif line.strip():
            raise SystemExit("README line %d: output before the first command" % block.line)
    return out


def sh_prompt(line):
    return line[2:] if line.startswith("$ ") else None


def dos_prompt(line):
    m = DOS_PROMPT.match(line)
    return m.group(1) if m else None


def matches(expected, got):
    """Whether the output `got` (bytes) is the expected lines; "..." stands
    for any lines."""
    text = got.replace(b"\r\n", b"\n").decode("latin-1")
    if text.endswith("\n"):
        text = text[:-1]
    pattern = ""
    for n, line in enumerate(expected):
        if line == "...":
            pattern += r"(?:[^\n]*\n)*?"
        else:
            pattern += re.escape(line) + ("\n" if n < len(expected) - 1 else "")
    if expected and expected[-1] == "...":
        pattern += r"[^\n]*"
    return re.fullmatch(pattern, text, re.S) is not None


def chains(blocks, kind):
    """The transcripts of one kind, grouped into runs that share a
    directory; each with the files to put there before it."""
    runs = []
    files = {}
    for b in blocks:
        if b.kind == "file":
            files[b.name] = b.lines
            continue
        # The files go to the next transcript, of whichever kind.
        mine, files = files, {}
        if b.kind != kind:
            continue
        if b.cont and not runs:
            raise SystemExit("README line %d: nothing to continue" % b.line)
        if b.cont:
            runs[-1].append((b, mine))
        else:
            runs.append([(b, mine)])
    return runs


def write_files(directory, files, dos):
    for name, lines in files.items():
        data = "\n".join(lines) + "\n"
        if dos:
            data = data.replace("\n", "\r\n")
        with open(os.path.join(directory, name), "w", encoding="latin-1", newline="") as f:
            f.write(data)


# --- sh ----------------------------------------------------------------------


def run_sh(runs, exe):
    faults = []
    bindir = os.path.dirname(os.path.abspath(exe))
    for run in runs:
        work = tempfile.mkdtemp(prefix="quendral-readme-")
        try:
            for block, files in run:
                write_files(work, files, dos=False)
                faults += run_sh_block(block, work, bindir)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return faults


def run_sh_block(block, work, bindir):
    cmds = commands(block, sh_prompt)
    script = ["exec 2>&1 </dev/null"]
    for cmd, _ in cmds:
        script += [cmd, "__s=$?; printf '\\001%d\\001\\n' \"$__s\"; (exit $__s)"]
    env = {"PATH": bindir + ":/usr/bin:/bin", "LC_ALL": "C", "HOME": work}
    try:
        done = subprocess.run(["sh", "-c", "\n".join(script)], cwd=work, env=env,
                              stdout=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return ["README line %d: the transcript did not end within %d s" % (block.line, TIMEOUT)]
    pieces = STATUS.split(done.stdout)
    outputs, statuses = pieces[0::2], [int(s) for s in pieces[1::2]]
    faults = []
    for n, (cmd, expected) in enumerate(cmds):
        where = "README line %d, $ %s" % (block.line, cmd.replace("\n", "\n> "))
        if n >= len(statuses):
            faults.append("%s: did not run" % where)
            break
        if not matches(expected, outputs[n]):
            faults.append("%s:\n  expected %r\n  got      %r"
                          % (where, "\n".join(expected), outputs[n].decode("latin-1")))
        shown = n + 1 < len(cmds) and cmds[n + 1][0] == "echo $?"
        if statuses[n] != 0 and not shown:
            faults.append("%s: status %d, and no echo $? shows it" % (where, statuses[n]))
    return faults


# --- DOS ---------------------------------------------------------------------


def batch_of(run, prompt_dir, checks, faults, drive, out_dir):
    """The batch file lines of a DOS or Windows transcript; every command
    whose output is shown writes it to a file of `out_dir`."""
    batch = []
    batches = set()
    for block, files in run:
        write_files(drive, files, dos=True)
        batches |= {os.path.splitext(n)[0].upper() for n in files if n.upper().endswith(".BAT")}
        for cmd, expected in commands(block, dos_prompt):
            where = "README line %d, %s> %s" % (block.line, prompt_dir, cmd)
            words = cmd.split()
            if (words and words[0].upper() in batches) or ">" in cmd:
                if expected:
                    faults.append("%s: its output cannot be caught; show none" % where)
                if words and words[0].upper() in batches:
                    cmd = "CALL " + cmd
                batch.append(cmd)
            else:
                n = len(checks) + 1
                batch.append("%s > %s\\%d.TXT" % (cmd, out_dir, n))
                checks.append((where, expected, "%d.TXT" % n))
    return batch


def judge_caught(checks, folder, faults):
    caught = {n.upper(): n for n in os.listdir(folder)}
    for where, expected, name in checks:
        got = b""
        if name in caught:
            with open(os.path.join(folder, caught[name]), "rb") as f:
                got = f.read()
        if not matches(expected, got):
            faults.append("%s:\n  expected %r\n  got      %r"
                          % (where, "\n".join(expected), got.decode("latin-1")))


def run_win(runs, exe, prefix, drive_dir):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                    "win"))
    import wine_env  # noqa: E402
    faults = []
    for i, run in enumerate(runs, 1):
        # Each document in folders of its own: the README and the guide may
        # be checked at the same time.
        name = "%s%d" % (FOLDER_STEM, i)
        folder = os.path.join(drive_dir, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "_OUT"))
        shutil.copy(exe, os.path.join(folder, "QUENDRAL.EXE"))
        checks = []
        where = "%s\\%s" % (wine_env.DRIVE, name)
        batch = ["@ECHO OFF", wine_env.DRIVE, "CD \\" + name]
        batch += batch_of(run, where, checks, faults, folder, "\\%s\\_OUT" % name)
        with open(os.path.join(folder, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(batch) + "\r\n")
        out = os.path.join(folder, "_OUT")
        # A batch that caught nothing at all never ran (Wine did not start
        # cmd.exe): said, and tried once more.
        for attempt in (1, 2):
            try:
                done = wine_env.run(prefix, "cmd", ["/c", where + "\\RUN.BAT"], TIMEOUT)
            except subprocess.TimeoutExpired:
                faults.append("README line %d: cmd.exe did not end within %d s"
                              % (run[0][0].line, TIMEOUT))
                break
            if not checks or os.listdir(out):
                judge_caught(checks, out, faults)
                break
            why = "README line %d: cmd.exe ran no command (status %d%s)" % (
                run[0][0].line, done.returncode,
                ": " + done.stderr.decode("latin-1").strip()[:300] if done.stderr else "")
            if attempt == 2:
                faults.append(why)
            else:
                print(why + "; once more")
    return faults


def run_dos(runs, exe, dosbox):
    faults = []
    for run in runs:
        drive = tempfile.mkdtemp(prefix="quendral-readme-dos-")
        try:
            shutil.copy(exe, os.path.join(drive, "QUENDRAL.EXE"))
            os.mkdir(os.path.join(drive, "_OUT"))
            checks = []
            batch = ["@ECHO OFF"] + batch_of(run, "C:\\", checks, faults, drive, "C:\\_OUT")
            with open(os.path.join(drive, "RUN.BAT"), "w", newline="") as f:
                f.write("\r\n".join(batch) + "\r\n")
            rc = subprocess.call(["sh", dosbox, drive], env=dict(os.environ, DOSBOX_TIMEOUT="60"))
            if rc != 0:
                faults.append("README line %d: the DOSBox session did not end by itself (%d)"
                              % (run[0][0].line, rc))
                continue
            judge_caught(checks, os.path.join(drive, "_OUT"), faults)
        finally:
            shutil.rmtree(drive, ignore_errors=True)
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--readme", required=True)
    ap.add_argument("--exe")
    ap.add_argument("--dos-exe")
    ap.add_argument("--dosbox")
    ap.add_argument("--win-exe")
    ap.add_argument("--wine-prefix")
    ap.add_argument("--wine-drive")
    args = ap.parse_args()

    global FOLDER_STEM
    FOLDER_STEM = re.sub(r"[^A-Z]", "", os.path.basename(args.readme).upper())[:6]
    blocks, unmarked = read_blocks(args.readme)
    faults = ["README line %d: a code block for users that no test runs" % n for n in unmarked]
    if args.exe:
        kind, runs = "sh", chains(blocks, "sh")
        faults += run_sh(runs, args.exe)
    elif args.win_exe:
        kind, runs = "win", chains(blocks, "win")
        if not os.path.isfile(args.win_exe):
            print("skipped: %s has not been built" % args.win_exe)
            sys.exit(SKIP)
        faults += run_win(runs, args.win_exe, os.path.abspath(args.wine_prefix), args.wine_drive)
    else:
        kind, runs = "dos", chains(blocks, "dos")
        if not os.path.isfile(args.dos_exe or ""):
            print("skipped: %s has not been built" % args.dos_exe)
            sys.exit(SKIP)
        if shutil.which("dosbox") is None:
            print("skipped: dosbox is not installed")
            sys.exit(SKIP)
        faults += run_dos(runs, args.dos_exe, args.dosbox)
    if not runs:
        faults.append("%s holds no %s transcript" % (os.path.basename(args.readme), kind))
    count = sum(len(r) for r in runs)
    # Faults name the file as "README"; the guide is checked the same way.
    name = os.path.basename(args.readme)
    for f in faults:
        print("FAILED: " + f.replace("README line", name + " line", 1))
    print("%s %s transcripts: %d, %s" % (name, kind, count, "FAILED" if faults else "all as shown"))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
