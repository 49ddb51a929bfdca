#!/usr/bin/env python3
"""The layer check itself: it passes on a tree whose includes point down and
fails, naming the line, on each way an include can point up or astray."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

GOOD = {
    "layers.txt": "# from the bottom\ncommon\nplatform\nio\nfiles\nend\nconfig\nscan\nengine\nrun\n",
    "scan/scan.h": '#include "common/shortstr.h"\n#include "platform/platform.h"\n',
    "scan/x86/ways.cpp": '#include "scan/scan.h"\n',
    "common/shortstr.h": "#pragma once\n",
    "platform/platform.h": '#include "common/shortstr.h"\n#include "platform_port.h"\n',
    "platform/posix/platform_port.h": "#pragma once\n",
    "platform/posix/platform.cpp": '#include "platform/platform.h"\n#include "platform_port.h"\n',
    "end/runend.h": '#include "platform/platform.h"\n#include "io/pending.h"\n',
    "io/pending.h": "#pragma once\n",
    "files/files.h": '#include "platform/platform.h"\n#include "io/pending.h"\n',
    "end/checkio.cpp": '#include "files/files.h"\n',
    "config/config.cpp": '#include "end/checkio.h"\n#include "files/files.h"\n',
    "engine/engine.cpp": '#include "config/config.h"\n',
    "run/run.cpp": '#include "engine/engine.h"\n#include "config/config.h"\n',
}

# (file, its text, what the report must name)
BAD = [
    ("engine/report.cpp", '#include "run/run.h"\n', "engine/report.cpp:1"),
    ("scan/arm64/ways.cpp", '#include "engine/engine.h"\n', "scan/arm64/ways.cpp:1"),
    ("end/fatal.cpp", '\n#include "config/config.h"\n', "end/fatal.cpp:2"),
    ("files/files.cpp", '#include "end/fatal.h"\n', "files/files.cpp:1"),
    ("io/stdout.cpp", '#include "files/files.h"\n', "io/stdout.cpp:1"),
    ("platform/posix/screen.cpp", '#include "files/files.h"\n', "platform/posix/screen.cpp:1"),
    ("common/shortstr.cpp", '#include "platform/platform.h"\n', "common/shortstr.cpp:1"),
    ("run/run.cpp", '#include "missing.h"\n', "run/run.cpp:1"),
    ("tools/x.cpp", "", "tools/"),
    ("config/labels.cpp", "#include <engine/engine.h>\n", "config/labels.cpp:1"),
    ("engine/report.cpp", '#include "platform/posix/host_text.h"\n', "engine/report.cpp:1"),
    ("platform/dos/screen.cpp", '#include "platform/posix/screen.h"\n', "platform/dos/screen.cpp:1"),
]


def run(tree):
    return subprocess.run([sys.executable, str(CHECK), str(tree)], capture_output=True, text=True)


def make(files):
    tmp = tempfile.TemporaryDirectory()
    for rel, text in files.items():
        path = pathlib.Path(tmp.name) / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return tmp


def main():
    failures = 0
    with make(GOOD) as tree:
        result = run(tree)
        if result.returncode != 0:
            print("FAIL: a tree whose includes point down was refused:\n" + result.stdout)
            failures += 1
    for rel, text, named in BAD:
        files = dict(GOOD)
        files[rel] = text
        with make(files) as tree:
            result = run(tree)
            if result.returncode == 0 or named not in result.stdout:
                print(f"FAIL: {rel} with {text.strip()!r} not reported as {named}:\n{result.stdout}")
                failures += 1
    print(f"{1 + len(BAD) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
