#!/usr/bin/env python3
"""The Debian package: cpack -G DEB builds it with the expected control
fields and files, none of them a Quendral.InI where PATH may lead, dpkg -i
installs it on this machine, where a run finds the same configuration as
before the installation, quendral runs the bundled example from the
installed documentation and man finds its page, dpkg -r removes it again
(whatever happened before), and lintian reports no error.

Needs root and dpkg; skipped otherwise. A quendral package that is already
installed is left alone and the test skipped."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packaging_lib import (check, check_search_unchanged, configs_on_path, run_example,  # noqa: E402
                    run_in_empty_dir, run_main, skip)
import version  # noqa: E402

PACKAGE = "quendral"
# PATH as a login shell of this machine has it.
SYSTEM_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"

EXPECTED_FILES = [
    "./usr/bin/quendral",
    "./usr/share/doc/quendral/README.md",
    "./usr/share/doc/quendral/changelog.Debian.gz",
    "./usr/share/doc/quendral/copyright",
    "./usr/share/doc/quendral/examples/LETTER.TXT",
    "./usr/share/doc/quendral/examples/Quendral.InI",
    "./usr/share/doc/quendral/guide.html",
    "./usr/share/lintian/overrides/quendral",
    "./usr/share/man/man1/quendral.1.gz",
]


def run(cmd, **kw):
    print("$ " + " ".join(cmd))
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kw)
    out = done.stdout.decode("utf-8", "replace")
    if out:
        print(out.rstrip())
    return done.returncode, out


def installed():
    rc, out = run(["dpkg-query", "-W", "-f", "${Status}", PACKAGE])
    return rc == 0 and "installed" in out.split()[-1:]


def check_package(deb):
    fields = {}
    for name in ("Package", "Version", "Section", "Priority", "Maintainer", "Depends",
                 "Description"):
        rc, out = run(["dpkg-deb", "-f", deb, name])
        check(rc == 0, "dpkg-deb -f failed")
        fields[name] = out.strip()
    check(fields["Package"] == PACKAGE, "Package is %r" % fields["Package"])
    # The version of the changelog's top entry, as the source package's.
    check(fields["Version"] == version.debian(),
          "Version is %r, debian/changelog says %r" % (fields["Version"], version.debian()))
    check(fields["Section"] == "utils", "Section is %r, not utils" % fields["Section"])
    check(fields["Priority"] == "optional", "Priority is %r" % fields["Priority"])
    check(fields["Maintainer"].startswith("QUENDRAL developers <"),
          "Maintainer is %r" % fields["Maintainer"])
    # dpkg-shlibdeps found the C library that the executable links.
    check("libc6" in fields["Depends"], "Depends is %r, without libc6" % fields["Depends"])
    synopsis, _, extended = fields["Description"].partition("\n")
    check(synopsis == "copy a file, replacing literal byte strings" and "Quendral.InI" in extended,
          "Description is %r" % fields["Description"])

    rc, out = run(["dpkg-deb", "-c", deb])
    check(rc == 0, "dpkg-deb -c failed")
    files = sorted(line.split()[-1] for line in out.splitlines() if line.startswith("-"))
    check(files == EXPECTED_FILES, "the package holds %s, expected %s" % (files, EXPECTED_FILES))
    check(not configs_on_path(files), "a configuration file outside the documentation: %s"
          % configs_on_path(files))
    for line in out.splitlines():
        check(" root/root " in line, "not owned by root: " + line)

    # The manual page and the changelog as Debian wants them: gzip -9n, so
    # neither a name nor a time stamp in the header.
    with tempfile.TemporaryDirectory() as tree:
        rc, _ = run(["dpkg-deb", "-x", deb, tree])
        check(rc == 0, "dpkg-deb -x failed")
        for name in ("usr/share/man/man1/quendral.1.gz",
                     "usr/share/doc/quendral/changelog.Debian.gz"):
            with open(os.path.join(tree, name), "rb") as f:
                header = f.read(10)
            check(header[:3] == b"\x1f\x8b\x08", "%s is not gzip" % name)
            check(header[3] & 0x08 == 0 and header[4:8] == b"\0\0\0\0",
                  "%s holds a name or a time stamp" % name)
            check(header[8] == 2, "%s is not compressed with -9" % name)
        with open(os.path.join(tree, "usr/share/doc/quendral/copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        check("Copyright: 2026 QUENDRAL developers" in copyright_text and
              "License: MIT" in copyright_text, "the copyright file lacks its notice or license")
        # Stripped and hardened as a Debian build is: PIE, the stack
        # protector, fortified calls, RELRO and immediate binding
        # (hardening-check of devscripts; control-flow protection, which
        # this Debian's own flags leave out, is not asked).
        exe = os.path.join(tree, "usr/bin/quendral")
        rc, out = run(["file", "-b", exe])
        check(rc == 0 and "not stripped" not in out and "stripped" in out,
              "usr/bin/quendral is not stripped: %s" % out.strip())
        if shutil.which("hardening-check"):
            rc, out = run(["hardening-check", "--nocfprotection", exe])
            check(rc == 0, "hardening-check fails on the packaged program:\n" + out)
            print("the packaged program is stripped and hardened")
        else:
            print("hardening-check is not installed (devscripts): the hardening is not checked")
    check_branch_marks()


def check_branch_marks():
    """The program's own objects are built for the processor's control-flow
    checks: each carries the note that says so. The program itself cannot
    (the linker keeps the note only where every object has it, and the C
    library's start files of this Debian have none), which is why
    hardening-check is not asked for it."""
    objects = [o for arg in args.cf_objects for o in arg.split(";") if o]
    if not objects:
        print("the compiler has no control-flow marks here: not checked")
        return
    unmarked = []
    for obj in objects:
        done = subprocess.run(["readelf", "-n", obj], stdout=subprocess.PIPE)
        check(done.returncode == 0, "readelf -n %s failed" % obj)
        if not re.search(rb"x86 feature: IBT, SHSTK", done.stdout):
            unmarked.append(os.path.basename(obj))
    check(not unmarked, "objects of the program without the control-flow marks: %s" % unmarked)
    print("all %d objects of the program carry the control-flow marks" % len(objects))


def check_installed(before):
    exe = "/usr/bin/quendral"
    rc, out = run([exe])
    check(rc == 0 and "QUENDRAL" in out, "quendral without arguments: status %d" % rc)
    check_search_unchanged(exe, SYSTEM_PATH, before)
    run_example(exe, "/usr/share/doc/quendral/examples")
    rc, out = run(["man", "-w", PACKAGE])
    check(rc == 0 and out.strip() == "/usr/share/man/man1/quendral.1.gz",
          "man -w quendral gives %r" % out.strip())


def lint(deb):
    rc, out = run(["lintian", "--no-tag-display-limit", deb])
    errors = [line for line in out.splitlines() if line.startswith("E: ")]
    check(not errors, "lintian reports errors:\n" + "\n".join(errors))
    check(rc == 0, "lintian failed with status %d" % rc)


def main():
    if os.geteuid() != 0:
        skip("installing a package needs root")
    if not shutil.which("dpkg") or not shutil.which("cpack"):
        skip("dpkg or cpack is missing: not a Debian system")
    for tool in ("dpkg-shlibdeps", "file", "lintian", "man"):
        check(shutil.which(tool), "%s is missing (scripts/setup.sh installs it)" % tool)
    if installed():
        skip("a quendral package is installed already; remove it with dpkg -r quendral")

    with tempfile.TemporaryDirectory() as out:
        config = os.path.join(args.build, "CPackConfig.cmake")
        rc, _ = run(["cpack", "-G", "DEB", "--config", config, "-B", out])
        check(rc == 0, "cpack failed")
        debs = glob.glob(os.path.join(out, "*.deb"))
        check(len(debs) == 1, "cpack made %s" % debs)
        deb = debs[0]
        check_package(deb)
        # What a run without a configuration in its directory finds along
        # the system's PATH before the package is there.
        before = run_in_empty_dir(os.path.join(args.build, "quendral"), SYSTEM_PATH)
        try:
            # Slim Debian images tell dpkg to leave out every manual page
            # and most of /usr/share/doc; this page and the example are part
            # of what is tested.
            rc, _ = run(["dpkg", "--path-include=/usr/share/man/man1/quendral.1.gz",
                         "--path-include=/usr/share/doc/quendral/*", "-i", deb],
                        env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
            check(rc == 0, "dpkg -i failed")
            check_installed(before)
        finally:
            run(["dpkg", "-r", PACKAGE])
        check(not installed(), "dpkg -r left the package installed")
        check(not os.path.exists("/usr/bin/quendral"), "dpkg -r left /usr/bin/quendral")
        lint(deb)


ap = argparse.ArgumentParser()
ap.add_argument("--build", required=True)
ap.add_argument("--source", required=True)
# The objects of the program, where its compiler marks them for the
# processor's control-flow checks (a list of CMake's, ";" between them).
ap.add_argument("--cf-objects", nargs="*", default=[])
args = ap.parse_args()
run_main(main)
