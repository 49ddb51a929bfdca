"""The end-to-end case table, as both runners read it (see FORMAT.md)."""

import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import version  # noqa: E402

# The version the program writes: VERSION's.
VERSION = version.upstream().encode("ascii")

BANNER = (
    b"\r\n"
    b"QUENDRAL - copies a file, replacing literal byte strings\r\n"
    b"  v" + VERSION + b"  byte-exact, block by block, pairs from Quendral.InI\r\n"
)

USAGE = (
    b"\r\n"
    b"    QUENDRAL.EXE [FileNameSrc] [FileNameDest] [NumINIText]\r\n"
    b"                  FileNameSrc/Dest : DirStr+FileName+Extension\r\n"
    b"                  NumINIText : (Number:0-9) (Not obligatory)\r\n"
    b"\r\n"
    b'    Example: "Quendral.ExE Test.Js C:\\Test.Js"\r\n'
    b'    Example: "Quendral.ExE Index.Htm Default.Htm 2"\r\n'
    b"\r\n"
    b"QUENDRAL . . ."
)

# The short help of -h and --help on Linux.
HOST_HELP = (
    b"Usage: quendral SOURCE DESTINATION [NUMUSESTR]\r\n"
    b"       quendral --in-place FILE...\r\n"
    b"Copies SOURCE to DESTINATION, replacing the literal byte strings of up to ten\r\n"
    b"pairs of Quendral.InI, and reports each occurrence with its offset in hex.\r\n"
    b"\r\n"
    b"  SOURCE       the file to read; a directory name ending in / reads\r\n"
    b"               standard input\r\n"
    b"  DESTINATION  the file to write; a relative name is taken from SOURCE's\r\n"
    b"               directory; a directory name ending in / writes standard output\r\n"
    b"  NUMUSESTR    0 to 9: the highest pair in use, in place of NumUseStr\r\n"
    b"  --in-place FILE...  edits each FILE: its new bytes replace it once whole\r\n"
    b"  --show-config       shows the Quendral.InI a run from here uses and its pairs\r\n"
    b"  --version           tells the version\r\n"
    b"  -h, --help          shows this help\r\n"
    b"\r\n"
    b"Quendral.InI is looked for in the directories of PATH, then in the current\r\n"
    b"directory; its lines end in CR LF.\r\n"
    b"Exit status: 0 copied, 21 no Quendral.InI, 22 a label error, 23 onto itself.\r\n"
    b"The manual, with every status and message: man quendral\r\n"
)

NOT_FOUND = b"    > String not found in Buffer.\r\n"


def to_bytes(text):
    """A case string holds bytes: each character is the byte of its code."""
    return text.encode("latin-1")


def report_line(pair, name, hexpos):
    return b'    > String InIOldStr%d found in file: "%s" at position: 0x%s\r\n' % (
        int(pair), to_bytes(name), to_bytes(hexpos))


_PLACEHOLDER = re.compile(r"\{\{|\}\}|\{([a-z]+)((?::[^:{}]*)*)\}")


def expand_stdout(text):
    """The exact bytes that a case's `stdout` stands for."""
    out = bytearray()
    pos = 0
    for m in _PLACEHOLDER.finditer(text):
        out += to_bytes(text[pos:m.start()])
        pos = m.end()
        token = m.group(0)
        if token == "{{":
            out += b"{"
            continue
        if token == "}}":
            out += b"}"
            continue
        name, args = m.group(1), m.group(2).split(":")[1:]
        if name == "banner":
            out += BANNER
        elif name == "version":
            out += VERSION
        elif name == "usage":
            out += USAGE
        elif name == "hosthelp":
            out += HOST_HELP
        elif name == "nf":
            out += NOT_FOUND * (int(args[0]) if args else 1)
        elif name == "num":
            out += b"    > NumUseStr Value: %s\r\n" % to_bytes(args[0])
        elif name == "rep":
            out += report_line(*args)
        else:
            raise ValueError("unknown placeholder " + token)
    out += to_bytes(text[pos:])
    return bytes(out)


def generate(recipe):
    """A generated file: `size` bytes repeating `fill`, then each `put`."""
    size = recipe["size"]
    fill = to_bytes(recipe.get("fill", "x")) or b"x"
    data = bytearray((fill * (size // len(fill) + 1))[:size])
    for offset, text in recipe.get("put", []):
        chunk = to_bytes(text)
        data[offset:offset + len(chunk)] = chunk
    return bytes(data)


def load_cases(paths):
    cases = []
    seen = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for case in json.load(f):
                if case["name"] in seen:
                    raise ValueError("duplicate case name " + case["name"])
                seen.add(case["name"])
                case["_file"] = os.path.basename(path)
                cases.append(case)
    return cases


def select_cases(paths, names, platform):
    """The cases of the files that run on `platform` (only those named, when
    names are given), and how many were skipped as another platform's."""
    chosen = []
    skipped = 0
    for case in load_cases(paths):
        if names and case["name"] not in names:
            continue
        if runs_on(case, platform):
            chosen.append(case)
        else:
            skipped += 1
    return chosen, skipped


def runs_on(case, platform):
    only = case.get("only")
    return not only or platform in only


def before_files(case):
    """Every file of the case before the run, path -> bytes."""
    files = {p: to_bytes(c) for p, c in case.get("files", {}).items()}
    for p, recipe in case.get("gen", {}).items():
        files[p] = generate(recipe)
    return files


def expected_after(case, before):
    """path -> expected bytes afterwards."""
    want = {}
    for p, c in case.get("after", {}).items():
        if isinstance(c, str):
            want[p] = to_bytes(c)
        elif "same_as" in c:
            want[p] = before[c["same_as"]]
        elif "gen" in c:
            want[p] = generate(c["gen"])
        elif "stdout" in c:
            # Standard output of the run itself, in a file: spelt as `stdout` is.
            want[p] = expand_stdout(c["stdout"])
        elif "host_file" in c:
            # A file of the host itself, read once the run is over.
            with open(c["host_file"], "rb") as f:
                want[p] = f.read()
        else:
            raise ValueError("bad after entry for " + p)
    return want


def tree_of(root):
    """Every file and link below `root`, as a case names it."""
    names = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        for n in filenames + [d for d in dirnames if os.path.islink(os.path.join(dirpath, d))]:
            names.append(n if rel == "." else rel.replace(os.sep, "/") + "/" + n)
    return sorted(names)


def judge_files(case, before, locate, root=None):
    """Faults in the files afterwards; `locate` gives a case path's host path,
    or None when there is no such file; `root`, the case's directory, for
    `tree`."""
    faults = []
    if "tree" in case:
        if root is None:
            faults.append("this runner does not judge `tree`")
        elif tree_of(root) != sorted(case["tree"]):
            faults.append("the tree holds %r, expected %r" % (tree_of(root), sorted(case["tree"])))
    for p, data in expected_after(case, before).items():
        full = locate(p)
        if full is None or not os.path.isfile(full):
            faults.append("%s is missing afterwards" % p)
            continue
        with open(full, "rb") as f:
            got = f.read()
        if got != data:
            faults.append("%s holds %d bytes %r..., expected %d bytes %r..."
                          % (p, len(got), got[:60], len(data), data[:60]))
    for p in case.get("absent", []):
        if locate(p) is not None:
            faults.append("%s exists afterwards" % p)
    return faults


def judge_run(case, before, locate, status, got_stdout, got_screen, want_screen,
              compare_stdout=True, compare_screen=True, stdout_prefix=False, root=None):
    """The judging every runner shares: the exit status, standard output's
    bytes (with `stdout_prefix`, only that they begin as expected), the screen
    as the host shows it (`want_screen`, made by the runner from the case's
    line), and the files afterwards (`locate` as for judge_files). Gives the
    faults; a runner adds its host's own."""
    faults = []
    if status != case["status"]:
        faults.append("status %d, expected %d" % (status, case["status"]))
    if compare_stdout:
        want = expand_stdout(case.get("stdout", ""))
        got = got_stdout[:len(want)] if stdout_prefix else got_stdout
        if got != want:
            faults.append("standard output differs:\n      got      %r\n      expected %r"
                          % (got, want))
    if compare_screen and got_screen != want_screen:
        faults.append("screen differs:\n      got      %r\n      expected %r"
                      % (got_screen, want_screen))
    return faults + judge_files(case, before, locate, root)


def report(results):
    """Prints a line for each (case, faults, where) of `results`, the faults
    below a failed one, and gives the numbers passed and failed."""
    passed = failed = 0
    for case, faults, where in results:
        if faults:
            failed += 1
            print("FAIL %s (%s)" % (case["name"], ", ".join([case["_file"]] + where)))
            for f in faults:
                print("    " + f)
        else:
            passed += 1
            print("ok   %s" % case["name"])
    return passed, failed


# --- The runners on DOS and Windows (RUNNER.EXE, LAUNCH.EXE) ----------------


def runner_record(case, tag, case_dir, program, text, extra):
    """The record of one case for the runner of DOS (runner.cpp) or of
    Windows (launcher.cpp): the case's tag, its start directory, the
    program, its command tail and environment (case strings through
    `text(string, case_dir)`), the runner's own `extra` lines, and "run";
    each line ends in CR LF."""
    start = case_dir
    if case.get("cwd"):
        start += "\\" + case["cwd"].replace("/", "\\")
    lines = ["case " + tag, "dir " + start, "exe " + program]
    args = text(case.get("args", ""), case_dir)
    if args:
        lines.append("tail " + args)
    for name, value in case.get("env", {}).items():
        lines.append("env %s=%s" % (name, text(value, case_dir)))
    lines.extend(extra)
    lines.append("run")
    for line in lines:
        if "\r" in line or "\n" in line:
            raise ValueError("%s: a line end inside %r" % (case["name"], line))
    return "".join(line + "\r\n" for line in lines)


def find_host(root, rel):
    """The host path of `rel` below `root`, letter case ignored in every
    part (DOS and Windows find host files in any case, and DOS creates them
    upper case); None when there is none."""
    path = root
    for part in rel.split("/"):
        if not os.path.isdir(path):
            return None
        names = [n for n in os.listdir(path) if n.upper() == part.upper()]
        if not names:
            return None
        path = os.path.join(path, names[0])
    return path


def read_result(path):
    """A runner's result file of one case as a dict of its items."""
    items = {}
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").split("\r\n"):
            if line:
                key, _, value = line.partition(" ")
                items[key] = value
    return items
