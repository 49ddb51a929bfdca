#!/usr/bin/env python3
"""quendral against its floor: the replay of the very system calls it makes.

  floor.py check CASES         strace both programs on small inputs, compare
  floor.py time CASES RUNS OUT  time both, alternating, and write a table

CASES is a tab-separated file, one case a line:
  name  title  quendral-command  replay-command  [source-kind  top]
Both commands are run through sh, with PATH set to $QUENDRAL_FLOOR_PATH
alone (the directory of Quendral.InI first, so that quendral's search opens
it at once); the commands name their programs by absolute paths. For `check` each program runs under
`strace -e trace=read,write,openat,chdir,fchdir`, and the sequences are compared
after the dynamic loader's opens and reads and the directory changes of the
run's start (the configuration search, before the source is opened) are left
out, and so are the opens that only look a file up (O_PATH: the identity
checks, like their fstat calls, which are not traced) and the opens that
find no file (the destination looked for before it is created); an open is
compared by the file's base name, a create as "create", a change of
directory by its place alone.

For `time`, each repetition runs every case's quendral and then its replay,
case after case, with `sync` (untimed) before each run, so that both sides of
a case meet the same state of the machine; the ratio of a case is the median
of its per-repetition ratios quendral / replay. The table goes to OUT
(markdown) and to standard output; the figures to OUT.tsv.
"""

import os
import re
import statistics
import subprocess
import sys
import time

LOADER = ("/etc/ld.so", "/lib/", "/lib64/", "/usr/lib/")


def env():
    return {**os.environ, "PATH": os.environ["QUENDRAL_FLOOR_PATH"]}


def cases(path):
    out = []
    for line in open(path):
        f = line.rstrip("\n").split("\t")
        out.append({"name": f[0], "title": f[1], "quendral": f[2], "replay": f[3]})
    return out


def calls(trace):
    """The normalised system calls of one strace log."""
    seq = []
    opened_source = False
    for line in open(trace):
        line = re.sub(r"^\d+ +", "", line)
        if line.startswith(("+++", "---")) or "resumed>" in line:
            continue
        if line.startswith("openat("):
            path = line.split('"')[1]
            if path.startswith(LOADER):
                continue
            # A directory held open to come back to (fchdir), a file only
            # looked up (the identity checks), a file that is not there.
            if "O_PATH" in line or re.search(r"= -1 E", line):
                continue
            if "O_CREAT" in line:
                seq.append("create")
            else:
                seq.append("open " + os.path.basename(path))
                if seq.count("create") == 0 and not path.endswith(".InI"):
                    opened_source = True
            continue
        if line.startswith(("chdir(", "fchdir(")):
            if opened_source:
                seq.append("chdir")
            continue
        m = re.match(r"(read|write)\((\d+), (.*), (\d+)\) += (-?\d+)", line)
        if m:
            if m.group(1) == "read" and m.group(3).startswith('"\\177ELF'):
                continue
            seq.append(f"{m.group(1)} {m.group(2)} {m.group(4)} = {m.group(5)}")
    return seq


def check(path):
    failed = False
    for c in cases(path):
        got = {}
        for side in ("quendral", "replay"):
            log = f"/tmp/quendral-floor-{os.getpid()}-{side}.trace"
            # strace runs the program itself; sh makes the redirections.
            subprocess.run(f"/usr/bin/strace -o {log} -e trace=read,write,openat,chdir,fchdir {c[side]}",
                           shell=True, check=True, env=env())
            got[side] = calls(log)
            os.unlink(log)
        q, r = got["quendral"], got["replay"]
        if q != r:
            failed = True
            at = next((i for i, (a, b) in enumerate(zip(q, r)) if a != b), min(len(q), len(r)))
            print(f"floor: {c['name']}: the system calls differ at call {at}: "
                  f"quendral {q[at:at + 3]}, replay {r[at:at + 3]} "
                  f"({len(q)} and {len(r)} calls)", file=sys.stderr)
        else:
            print(f"floor: {c['name']}: the same {len(q)} system calls", file=sys.stderr)
    if failed:
        sys.exit(1)


def timed(cmd):
    subprocess.run("/bin/sync", shell=True, check=True)
    e = env()
    t = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True, env=e)
    return time.perf_counter() - t


def run_time(path, runs, out):
    cs = cases(path)
    for c in cs:  # one warm-up run of each
        timed(c["quendral"])
        timed(c["replay"])
        c["q"], c["r"], c["ratio"] = [], [], []
    for _ in range(runs):
        for c in cs:
            q = timed(c["quendral"])
            r = timed(c["replay"])
            c["q"].append(q)
            c["r"].append(r)
            c["ratio"].append(q / r)
    lines = ["| Case | quendral (s) | floor (s) | quendral / floor | ratio range |",
             "|---|---:|---:|---:|---:|"]
    with open(out + ".tsv", "w") as tsv:
        for c in cs:
            ratio = statistics.median(c["ratio"])
            lines.append(f"| {c['title']} | {statistics.median(c['q']):.3f} | "
                         f"{statistics.median(c['r']):.3f} | **{ratio:.3f}** | "
                         f"{min(c['ratio']):.2f}–{max(c['ratio']):.2f} |")
            tsv.write(f"{c['name']}\t{ratio:.4f}\t{statistics.median(c['q']):.4f}\t"
                      f"{statistics.median(c['r']):.4f}\n")
    text = "\n".join(lines) + "\n"
    open(out, "w").write(text)
    sys.stdout.write(text)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "time":
        run_time(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
