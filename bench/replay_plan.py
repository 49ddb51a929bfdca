#!/usr/bin/env python3
"""The schedule of system calls that quendral makes for one run, for bench/replay.

  replay_plan.py SOURCE CONFIG PAIRS NUMUSE PREAMBLE device|file SCHEDULE

SOURCE and CONFIG (Quendral.InI) as quendral gets them; PAIRS the pairs as
bench/gendata.py writes them (pairs.txt: one "old new" line per pair);
NUMUSE the highest pair in use; PREAMBLE what quendral writes to standard
output before its first block, taken from a run on an empty source (its
lines up to the not-found line); "device" when standard output is a
character device (written at the end of every line), "file" when it is
written whenever its 128-byte buffer fills.

The reference scan is the rules written plainly: the source in blocks of
29999 bytes, at every position the pairs tried from NUMUSE down (a regular
expression's alternatives in that order), occurrences not overlapping. The
schedule is written as bench/replay.c reads it.
"""

import os
import re
import struct
import sys

BLOCK = 29999
OUT_BUF = 128
NOT_FOUND = b"    > String not found in Buffer.\r\n"
OP_TEXT, OP_CONFIG, OP_OPEN_SOURCE, OP_CREATE_DEST = 0, 1, 2, 3
OP_TO_SRC_DIR, OP_READ, OP_TO_DEST_DIR, OP_WRITE, OP_TO_START_DIR = 4, 5, 6, 7, 8


def src_name(path):
    """The name and extension as quendral keeps them: 8 and 1 + 3 bytes."""
    base = os.path.basename(path)
    dot = base.find(".")
    if dot < 0:
        return base[:8]
    return base[:dot][:8] + base[dot:][:4]


class Schedule:
    def __init__(self, device):
        self.device = device
        self.held = 0  # bytes in standard output's buffer
        self.words = []

    def op(self, code, size=0):
        self.words.append(code << 28 | size)

    def text_write(self, size):
        w = self.words
        if len(w) >= 2 and w[-2] == (OP_TEXT << 28 | size):
            w[-1] += 1
        else:
            w += [OP_TEXT << 28 | size, 1]

    def statement(self, length):
        """One output statement of `length` bytes through the buffer."""
        while length > 0:
            take = min(length, OUT_BUF - self.held)
            self.held += take
            length -= take
            if self.held == OUT_BUF:
                self.text_write(OUT_BUF)
                self.held = 0
        if self.device and self.held:
            self.text_write(self.held)
            self.held = 0

    def end(self):
        if self.held:
            self.text_write(self.held)
            self.held = 0


def main():
    if len(sys.argv) != 8 or sys.argv[6] not in ("device", "file"):
        sys.exit(__doc__)
    source, config, pairs_path, numuse, preamble, mode, out = sys.argv[1:]
    top = int(numuse)
    pairs = [line.split(b" ") for line in open(pairs_path, "rb").read().splitlines()]
    olds = [p[0] for p in pairs]
    news = [p[1] if len(p) > 1 else b"" for p in pairs]
    in_use = [k for k in range(top, -1, -1) if olds[k]]
    pattern = re.compile(b"|".join(b"(" + re.escape(olds[k]) + b")" for k in in_use))
    name = src_name(source).encode()

    lines = open(preamble, "rb").read().split(b"\r\n")[:-1]
    lines = [line + b"\r\n" for line in lines]
    if not lines or lines[-1] != NOT_FOUND:
        sys.exit("replay_plan: the preamble should end with the not-found line")
    lines.pop()
    banner = [line for line in lines if not line.startswith(b"    > NumUseStr")]
    after = lines[len(banner):]

    s = Schedule(mode == "device")
    for line in banner:
        s.statement(len(line))
    s.op(OP_CONFIG, min(os.path.getsize(config), 4096))
    for line in after:
        s.statement(len(line))
    s.op(OP_OPEN_SOURCE)
    s.op(OP_TO_DEST_DIR)  # the destination is created in its directory
    s.op(OP_CREATE_DEST)

    size = os.path.getsize(source)
    with open(source, "rb") as f:
        start = 0
        while True:
            chunk = f.read(BLOCK)
            s.op(OP_TO_SRC_DIR)
            if chunk:
                s.op(OP_READ, len(chunk))
            out_len = len(chunk)
            found = 0
            for m in pattern.finditer(chunk) if in_use else ():
                k = in_use[m.lastindex - 1]
                line = b'    > String InIOldStr%d found in file: "%s" at position: 0x%X\r\n' % (
                    k, name, start + m.start())
                s.statement(len(line))
                out_len += len(news[k]) - len(olds[k])
                found += 1
            if not found:
                s.statement(len(NOT_FOUND))
            if out_len > 65521:
                sys.exit("replay_plan: a block's output outgrows the buffer; not modelled")
            s.op(OP_TO_DEST_DIR)
            if out_len:
                s.op(OP_WRITE, out_len)
            start += len(chunk)
            if start >= size:
                break
    s.op(OP_TO_START_DIR)  # the end of the run: back where it started
    s.end()
    with open(out, "wb") as f:
        f.write(struct.pack("<%dI" % len(s.words), *s.words))


if __name__ == "__main__":
    main()
