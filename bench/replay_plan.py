#!/usr/bin/env python3
"""The schedule of system calls that quendral makes for one run, for bench/replay.

  replay_plan.py SOURCE CONFIG PAIRS NUMUSE PREAMBLE null|device|file SCHEDULE

SOURCE and CONFIG (Quendral.InI) as quendral gets them; PAIRS the pairs as
bench/gendata.py writes them (pairs.txt: one "old new" line per pair);
NUMUSE the highest pair in use; PREAMBLE what quendral writes to standard
output before its first block, taken from a run on an empty source (its
lines up to the not-found line); "null" when standard output is /dev/null
(never written to), "device" when it is another character device (written
at the end of every line), "file" when it is a file beside the destination
(written whenever its 128-byte buffer fills).

The reference scan is the rules written plainly: the source in blocks of
29999 bytes, at every position the pairs tried from NUMUSE down (a regular
expression's alternatives in that order), occurrences not overlapping. The
requests reach the system as the Linux program hands them over
(src/platform/posix/pieces.cpp, src/io/held.cpp): a source of more than a
read piece is read a piece at a time, its size asked at every block, and
the destination's block writes are gathered into write pieces, room for the
source's size reserved first where standard output is no file beside it;
report lines made while a gathered write is not yet in the file wait in the
hold area until it is. The schedule is written as bench/replay.c reads it.
"""

import os
import re
import struct
import sys

BLOCK = 29999
OUT_BUF = 128
NOT_FOUND = b"    > String not found in Buffer.\r\n"
# The Linux port's pieces (src/platform/posix/pieces.cpp) and the hold area's
# records (src/io/held.cpp: a 16-byte head before each statement's bytes).
READ_PIECE = 256 * 1024
WRITE_PIECE = 1024 * 1024
HOLD_SIZE = 512 * 1024
HOLD_HEAD = 16
LEAST_RESERVE = 4 * 1024 * 1024
OP_TEXT, OP_CONFIG, OP_OPEN_SOURCE, OP_CREATE_DEST = 0, 1, 2, 3
OP_TO_SRC_DIR, OP_READ, OP_TO_DEST_DIR, OP_WRITE, OP_TO_START_DIR = 4, 5, 6, 7, 8
OP_SIZE, OP_RESERVE, OP_UNRESERVE = 9, 10, 11


def src_name(path):
    """The name and extension as quendral keeps them: 8 and 1 + 3 bytes."""
    base = os.path.basename(path)
    dot = base.find(".")
    if dot < 0:
        return base[:8]
    return base[:dot][:8] + base[dot:][:4]


class Schedule:
    def __init__(self, mode):
        self.device = mode == "device"
        self.null = mode == "null"
        self.held = 0  # bytes in standard output's buffer
        self.words = []
        # Read ahead: the bytes of the piece in hand, and the source's offset.
        self.ahead = False
        self.size = 0
        self.read_at = 0
        self.in_hand = 0
        # Gathered writes: the bytes held, handed over and stored; the
        # statements waiting for them (the bytes given before each, its
        # length) and the hold area's bytes in use.
        self.gathered = False
        self.holding = False
        self.piece = 0
        self.given = 0
        self.stored = 0
        self.waiting = []
        self.used = 0
        self.reserved = False

    def op(self, code, size=0):
        self.words.append(code << 28 | size)

    def text_write(self, size):
        w = self.words
        if len(w) >= 2 and w[-2] == (OP_TEXT << 28 | size):
            w[-1] += 1
        else:
            w += [OP_TEXT << 28 | size, 1]

    def out(self, length):
        """One output statement of `length` bytes through the buffer."""
        if self.null:
            return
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

    def release(self):
        """The waiting statements whose writes before them are stored."""
        while self.waiting and self.waiting[0][0] <= self.stored:
            self.out(self.waiting.pop(0)[1])
        if not self.waiting:
            self.used = 0

    def write_piece(self):
        if self.piece:
            self.op(OP_WRITE, self.piece)
            self.stored += self.piece
            self.piece = 0

    def statement(self, length):
        if self.holding:
            self.release()
            if self.given != self.stored:
                if HOLD_HEAD + length > HOLD_SIZE - self.used:
                    self.write_piece()
                    self.release()
                else:
                    self.waiting.append((self.given, length))
                    self.used += HOLD_HEAD + length
                    return
        self.out(length)

    def begin(self, size, mode):
        self.size = size
        self.ahead = size > READ_PIECE
        self.gathered = self.ahead
        self.holding = self.gathered and mode != "null"
        if self.gathered and size >= LEAST_RESERVE and mode != "file":
            self.words += [OP_RESERVE << 28, size]
            self.reserved = True

    def block_read(self, count):
        if not self.ahead:
            self.op(OP_READ, count)
            return
        self.op(OP_SIZE)
        while count > 0:
            if self.in_hand == 0:
                self.op(OP_READ, READ_PIECE)
                self.in_hand = min(READ_PIECE, self.size - self.read_at)
                self.read_at += self.in_hand
            take = min(count, self.in_hand)
            self.in_hand -= take
            count -= take

    def block_write(self, count):
        if not self.gathered:
            self.op(OP_WRITE, count)
            return
        if self.piece + count > WRITE_PIECE:
            self.write_piece()
        self.piece += count
        self.given += count

    def end_blocks(self):
        if self.gathered:
            self.write_piece()
            self.release()
        if self.reserved:
            self.op(OP_UNRESERVE)

    def end(self):
        if self.held:
            self.text_write(self.held)
            self.held = 0


def main():
    if len(sys.argv) != 8 or sys.argv[6] not in ("null", "device", "file"):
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

    s = Schedule(mode)
    for line in banner:
        s.out(len(line))
    s.op(OP_CONFIG, min(os.path.getsize(config), 4096))
    for line in after:
        s.out(len(line))
    s.op(OP_OPEN_SOURCE)
    s.op(OP_TO_DEST_DIR)  # the destination is created in its directory
    s.op(OP_CREATE_DEST)

    size = os.path.getsize(source)
    s.begin(size, mode)
    with open(source, "rb") as f:
        start = 0
        while True:
            chunk = f.read(BLOCK)
            s.op(OP_TO_SRC_DIR)
            if chunk:
                s.block_read(len(chunk))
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
                s.block_write(out_len)
            start += len(chunk)
            if start >= size:
                break
    s.end_blocks()
    s.op(OP_TO_START_DIR)  # the end of the run: back where it started
    s.end()
    with open(out, "wb") as f:
        f.write(struct.pack("<%dI" % len(s.words), *s.words))


if __name__ == "__main__":
    main()
