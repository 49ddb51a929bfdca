"""What the packaging tests share: the skip, a run of an installed
quendral on the bundled example, and the checks that a package leaves the
configuration search as it was."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from status import SKIP  # noqa: E402
import version  # noqa: E402

# examples/LETTER.TXT after the pairs of examples/Quendral.InI.
LETTER_AFTER = b"Dear reader,\r\n\r\nThe color of the center panel is my favorite color.\r\n"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


def run_main(body):
    """Runs body(); a Failure is reported and ends the test with status 1."""
    try:
        body()
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
    print("passed")


# What a run without a configuration anywhere writes after the banner.
NOT_FOUND = b"INI file Quendral.InI not found in CurrDir || DOS Environment\r\n"


def lines_crlf(name, data):
    """The lines of a text that must end every line in CR LF."""
    check(data.endswith(b"\r\n"), "%s does not end with CR LF" % name)
    lines = data[:-2].split(b"\r\n")
    for n, line in enumerate(lines, 1):
        check(b"\r" not in line and b"\n" not in line,
              "%s line %d has a bare CR or LF" % (name, n))
    return lines


def check_text_manual(data, own, others):
    """A package's README.TXT: plain ASCII in lines of at most 80 columns,
    CR LF, no control byte; the guide's shared sections and this build's
    section `own`, none of `others`. Gives its text."""
    check(all(b < 0x80 for b in data), "README.TXT is not plain ASCII")
    lines = lines_crlf("README.TXT", data)
    for n, line in enumerate(lines, 1):
        check(len(line) <= 80, "README.TXT line %d has %d columns" % (n, len(line)))
        check(all(32 <= b < 127 for b in line), "README.TXT line %d holds a control byte" % n)
    text = b"\n".join(lines).decode("ascii")
    for heading in ("Common mistakes", "Recipes", "Command line", "Exit statuses",
                    "Runtime error locations", own):
        check(re.search(r"^%s$" % heading, text, re.M), "README.TXT lacks the section " + heading)
    for heading in others:
        check(not re.search(r"^%s$" % heading, text, re.M),
              "README.TXT holds the section %s of another build" % heading)
    return text


def zip_members(path, layout):
    """The members of an undamaged archive that holds exactly `layout`."""
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, "a member of the archive is damaged")
        names = z.namelist()
        check(sorted(names) == layout, "the archive holds %s, expected %s" % (names, layout))
        return {name: z.read(name) for name in names}


def configs_on_path(paths):
    """The packaged files named Quendral.InI in any letter case that do not
    lie in a documentation folder: every other folder of a package may be on
    PATH (bin, sbin, the package's own root), and a configuration there would
    be used by every run, ahead of the one in the current directory."""
    return [p for p in paths if os.path.basename(p).lower() == "quendral.ini"
            and "doc" not in [part.lower() for part in p.replace("\\", "/").split("/")]]


def run_in_empty_dir(exe, path, ini=None):
    """Runs `exe IN.TXT OUT.TXT` with the given PATH in a fresh directory that
    holds IN.TXT and, when `ini` is given, a Quendral.InI with those bytes.
    Gives the status and standard output."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "IN.TXT"), "wb") as f:
            f.write(b"local\r\n")
        if ini is not None:
            with open(os.path.join(work, "Quendral.InI"), "wb") as f:
                f.write(ini)
        run = subprocess.run([exe, "IN.TXT", "OUT.TXT"], cwd=work, env={"PATH": path, "LC_ALL": "C"},
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        return run.returncode, run.stdout


# A configuration of the current directory that no sample holds: its one
# pair shows up in the NumUseStr line and the report.
LOCAL_INI = b"NumUseStr=0\r\nOldText0=local\r\nNewText0=LOCAL\r\n"


def check_search_unchanged(exe, path, before=None):
    """With `path` as PATH, a run without a configuration in the current
    directory ends as `before` did (status and output, as a run before the
    package was installed gave them; by default: nothing found, 21), and a
    run with one uses that one."""
    after = run_in_empty_dir(exe, path)
    if before is None:
        check(after[0] == 21 and after[1].endswith(NOT_FOUND),
              "with PATH=%s and no configuration in the current directory: status %d, %r; "
              "the installation put a Quendral.InI on PATH" % (path, after[0], after[1]))
    else:
        check(after == before, "with PATH=%s the installed package changed the run without a "
              "configuration: %r, before it %r" % (path, after, before))
    status, out = run_in_empty_dir(exe, path, LOCAL_INI)
    check(status == 0 and b"    > NumUseStr Value: 0\r\n" in out and b"InIOldStr0" in out,
          "with PATH=%s the Quendral.InI of the current directory was not used: status %d, %r"
          % (path, status, out))


def run_example(exe, examples):
    """Runs `exe LETTER.TXT LETTER.OUT` in a fresh directory into which the
    example's LETTER.TXT and Quendral.InI were copied from `examples` (as the
    user copies them from the installed documentation), with nothing else on
    PATH than the executable's own directory, and checks the result: status
    0, the banner on standard output and the replaced bytes in the
    destination."""
    with tempfile.TemporaryDirectory() as work:
        for name in ("LETTER.TXT", "Quendral.InI"):
            shutil.copyfile(os.path.join(examples, name), os.path.join(work, name))
        env = {"PATH": os.path.dirname(exe), "LC_ALL": "C"}
        run = subprocess.run([exe, "LETTER.TXT", "LETTER.OUT"], cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        print("%s: status %d, standard output:\n%s" % (exe, run.returncode,
                                                       run.stdout.decode("latin-1")))
        if run.stderr:
            print("standard error:\n" + run.stderr.decode("latin-1"))
        check(run.returncode == 0, "status %d, not 0" % run.returncode)
        banner = b"\r\n  v%s  byte-exact" % version.upstream().encode()
        check(run.stdout.startswith(b"\r\nQUENDRAL") and banner in run.stdout,
              "the banner, with the version of VERSION, is missing from standard output")
        check(b"    > NumUseStr Value: 2\r\n" in run.stdout, "the NumUseStr line is missing")
        with open(os.path.join(work, "LETTER.OUT"), "rb") as f:
            dest = f.read()
        check(dest == LETTER_AFTER, "LETTER.OUT holds %r, not %r" % (dest, LETTER_AFTER))
