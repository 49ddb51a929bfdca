#!/usr/bin/env python3
"""A Windows package, QUENDRAL-WIN64.ZIP or QUENDRAL-WIN32.ZIP: its layout,
the executable (the build's own, a console program of the right machine
that needs no DLL beyond those every Windows has), the examples with the
sample configuration under DOC and never beside the EXE, and a text manual for Windows: plain
ASCII, CR LF line ends, at most 80 columns.

Skipped while the Windows build has not made QUENDRAL.EXE."""

import argparse
import os
import struct
import sys

# The modules beside this script are imported from the source tree, which
# the build leaves as it is: no compiled copies are written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packaging_lib import check, check_text_manual, lines_crlf, run_main, skip, zip_members  # noqa: E402

LAYOUT = ["DOC/EXAMPLES/LETTER.TXT", "DOC/EXAMPLES/Quendral.InI", "QUENDRAL.EXE", "README.TXT"]
MACHINE = {64: 0x8664, 32: 0x014C}
CONSOLE_SUBSYSTEM = 3
# Part of every Windows: a static build imports nothing else (advapi32 for
# the owners and DACLs of an edit in place).
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "advapi32.dll"}


def pe_facts(exe):
    """The machine, the subsystem and the imported DLLs of a PE file."""
    check(exe[:2] == b"MZ", "QUENDRAL.EXE has no MZ header")
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    check(exe[pe:pe + 4] == b"PE\0\0", "QUENDRAL.EXE has no PE header")
    machine, nsections = struct.unpack_from("<HH", exe, pe + 4)
    opt_size = struct.unpack_from("<H", exe, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", exe, opt)[0]
    subsystem = struct.unpack_from("<H", exe, opt + 68)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    import_rva = struct.unpack_from("<I", exe, dirs + 8)[0]
    sections = []
    for i in range(nsections):
        at = opt + opt_size + 40 * i
        vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", exe, at + 8)
        sections.append((vaddr, max(vsize, rsize), raw))

    def offset(rva):
        for vaddr, size, raw in sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise AssertionError("RVA %#x is in no section" % rva)

    dlls = []
    at = offset(import_rva)
    while True:
        name_rva = struct.unpack_from("<I", exe, at + 12)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        dlls.append(exe[start:exe.index(b"\0", start)].decode("ascii"))
        at += 20
    return machine, subsystem, dlls


def check_manual(data):
    text = check_text_manual(data, "On Windows", ("On Linux", "On DOS"))
    check("DOC\\EXAMPLES" in text, "README.TXT does not say where the package keeps the sample")


def main():
    if not os.path.isfile(args.exe):
        skip("%s has not been built" % args.exe)
    check(os.path.isfile(args.zip), "%s is missing although %s exists" % (args.zip, args.exe))
    member = zip_members(args.zip, LAYOUT)
    names = list(member)
    exe = member["QUENDRAL.EXE"]
    with open(args.exe, "rb") as f:
        check(exe == f.read(), "QUENDRAL.EXE differs from the build's")
    machine, subsystem, dlls = pe_facts(exe)
    check(machine == MACHINE[args.bits], "QUENDRAL.EXE is for machine %#x, expected %#x"
          % (machine, MACHINE[args.bits]))
    check(subsystem == CONSOLE_SUBSYSTEM, "QUENDRAL.EXE has subsystem %d, not the console's"
          % subsystem)
    extra = {d.lower() for d in dlls} - SYSTEM_DLLS
    check(not extra, "QUENDRAL.EXE needs %s beside it" % sorted(extra))
    for name in ("Quendral.InI", "LETTER.TXT"):
        with open(os.path.join(args.source, "examples", name), "rb") as f:
            sample = f.read()
        packed = member["DOC/EXAMPLES/" + name]
        lines_crlf(name, packed)
        check(packed.replace(b"\r\n", b"\n") == sample.replace(b"\r\n", b"\n"),
              "DOC/EXAMPLES/%s is not the example's %s" % (name, name))
    check(not any(n.lower().endswith(".ini") and "/" not in n for n in names),
          "a configuration file sits beside QUENDRAL.EXE")
    check_manual(member["README.TXT"])


ap = argparse.ArgumentParser()
ap.add_argument("--exe", required=True)
ap.add_argument("--zip", required=True)
ap.add_argument("--bits", type=int, choices=(64, 32), required=True)
ap.add_argument("--source", required=True)
args = ap.parse_args()
run_main(main)
