"""What the packaging tests share: the skip status and a run of an installed
quendral on the bundled example."""

import os
import shutil
import subprocess
import sys
import tempfile

# CTest reports a test that ends with this status as skipped.
SKIP = 77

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


def run_example(exe, source):
    """Runs `exe LETTER.TXT LETTER.OUT` in a fresh directory that holds the
    example's LETTER.TXT and Quendral.InI, with nothing else on PATH than
    the executable's own directory, and checks the result: status 0, the
    banner on standard output and the replaced bytes in the destination."""
    with tempfile.TemporaryDirectory() as work:
        for name in ("LETTER.TXT", "Quendral.InI"):
            shutil.copyfile(os.path.join(source, "examples", name), os.path.join(work, name))
        env = {"PATH": os.path.dirname(exe), "LC_ALL": "C"}
        run = subprocess.run([exe, "LETTER.TXT", "LETTER.OUT"], cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        print("%s: status %d, standard output:\n%s" % (exe, run.returncode,
                                                       run.stdout.decode("latin-1")))
        if run.stderr:
            print("standard error:\n" + run.stderr.decode("latin-1"))
        check(run.returncode == 0, "status %d, not 0" % run.returncode)
        check(run.stdout.startswith(b"\r\nQUENDRAL") and b"v1.2" in run.stdout,
              "the banner is missing from standard output")
        check(b"    > NumUseStr Value: 2\r\n" in run.stdout, "the NumUseStr line is missing")
        with open(os.path.join(work, "LETTER.OUT"), "rb") as f:
            dest = f.read()
        check(dest == LETTER_AFTER, "LETTER.OUT holds %r, not %r" % (dest, LETTER_AFTER))
