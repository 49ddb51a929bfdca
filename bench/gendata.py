#!/usr/bin/env python3
"""Benchmark input for quendral and the tools it is measured against.

Writes deterministic, English-like text (words, blanks, punctuation, CR LF
line ends) with occurrences of the replacement pairs placed so that every
tool does the same job:

  * each occurrence lies wholly inside one 29999-byte block, so quendral,
    which never finds an occurrence across a block boundary, and the
    whole-stream tools (sed, perl, replace, bbe) replace the same bytes;
  * each occurrence stands between blanks and the filler words contain no
    OldText, so no OldText can match across an occurrence's edge or inside
    a NewText, and the order in which a tool applies the pairs (one pass
    per pair, an alternation, a longest-first automaton, highest index
    first) does not matter.

The script checks both properties on the finished file and fails otherwise.

  gendata.py pairs DIR                 writes DIR/Quendral.InI and DIR/pairs.txt
  gendata.py sparse FILE BYTES         PER_MIB occurrences of every pair per MiB
  gendata.py dense FILE BYTES          pair 0 once in every DENSE_SPACING bytes
  gendata.py none FILE BYTES           no occurrence at all

It prints the number of occurrences placed for pairs 0..9, one line.
"""

import random
import re
import sys

BLOCK = 29999
SEED = 20240229
PER_MIB = 1
DENSE_SPACING = 100

# Pair k: British spelling (OldText) to American (NewText), as a user would
# set up Quendral.InI to convert a text. No OldText is part of another
# OldText or of any NewText.
PAIRS = [
    (b"colour", b"color"),
    (b"favourite", b"favorite"),
    (b"centre", b"center"),
    (b"organise", b"organize"),
    (b"analyse", b"analyze"),
    (b"behaviour", b"behavior"),
    (b"licence", b"license"),
    (b"catalogue", b"catalog"),
    (b"defence", b"defense"),
    (b"travelled", b"traveled"),
]

WORDS = """
the of and to in is you that it he was for on are as with his they at be this
have from or one had by word but not what all were we when your can said there
use an each which she do how their if will up other about out many then them
these so some her would make like him into time has look two more write go see
number no way could people my than first water been call who oil its now find
long down day did get come made may part over new sound take only little work
know place year live me back give most very after thing our just name good
sentence man think say great where help through much before line right too mean
old any same tell boy follow came want show also around form three small set
put end does another well large must big even such because turn here why ask
went men read need land different home us move try kind hand picture again
change off play spell air away animal house point page letter mother answer
found study still learn should world high every near add food between own below
country plant last school father keep tree never start city earth eye light
thought head under story saw left few while along might close something seem
next hard open example begin life always those both paper together got group
often run important until children side feet car mile night walk white sea began
grow took river four carry state once book hear stop without second later miss
idea enough eat face watch far really almost let above girl sometimes mountain
cut young talk soon list song being leave family body music
""".split()


def ini_bytes():
    out = [b"[Quendral]\r\n", b"NumUseStr=9\r\n"]
    for k, (old, new) in enumerate(PAIRS):
        out.append(b"OldText%d=%s\r\nNewText%d=%s\r\n" % (k, old, k, new))
    return b"".join(out)


def check_pairs():
    olds = [old for old, _ in PAIRS]
    for i, a in enumerate(olds):
        for j, b in enumerate(olds):
            if i != j and a in b:
                sys.exit(f"gendata: OldText{i} lies inside OldText{j}")
        for j, (_, new) in enumerate(PAIRS):
            if a in new:
                sys.exit(f"gendata: OldText{i} lies inside NewText{j}")
    for w in WORDS:
        for i, a in enumerate(olds):
            if a in w.encode():
                sys.exit(f"gendata: filler word {w!r} holds OldText{i}")


def filler(rng, size):
    """size bytes of text lines, CR LF ended, from a seeded word choice."""
    # Word weights fall off like word frequencies in prose.
    weights = [1.0 / (i + 5) for i in range(len(WORDS))]
    pool = []
    for _ in range(40000):
        target = rng.randint(45, 95)
        words = rng.choices(WORDS, weights, k=target // 4)
        words[0] = words[0].capitalize()
        line = ""
        for w in words:
            if len(line) + len(w) + 1 > target:
                break
            line += (" " if line else "") + w
            if rng.random() < 0.06:
                line += ","
        pool.append(line.encode() + b".\r\n")
    avg = sum(len(p) for p in pool) / len(pool)
    data = bytearray()
    while len(data) < size:
        need = int((size - len(data)) / avg) + 16
        data += b"".join(rng.choices(pool, k=need))
    del data[size:]
    return data


def place(rng, data, pairs):
    """Puts " OldText " once into each of len(pairs) equal slots of data."""
    count = len(pairs)
    if count == 0:
        return
    spacing = len(data) // count
    longest = max(len(old) for old, _ in PAIRS)
    if spacing < 2 * (longest + 2) + 1:
        sys.exit("gendata: file too small for that many occurrences")
    for slot, k in enumerate(pairs):
        old = PAIRS[k][0]
        seg = b" " + old + b" "
        start = slot * spacing
        pos = start + rng.randrange(0, spacing - len(seg) - len(old) + 1)
        first, last = pos + 1, pos + len(old)  # the OldText's own bytes
        if first // BLOCK != last // BLOCK:
            pos = (last // BLOCK) * BLOCK - 1  # the blank ends the block
        data[pos:pos + len(seg)] = seg


def verify(data, placed):
    for k, (old, _) in enumerate(PAIRS):
        found = data.count(old)
        if found != placed[k]:
            sys.exit(f"gendata: OldText{k} occurs {found} times, {placed[k]} placed")
    pattern = re.compile(b"|".join(re.escape(old) for old, _ in PAIRS))
    for m in pattern.finditer(data):
        if m.start() // BLOCK != (m.end() - 1) // BLOCK:
            sys.exit(f"gendata: an occurrence at {m.start()} crosses a block boundary")


def main():
    check_pairs()
    if len(sys.argv) == 3 and sys.argv[1] == "pairs":
        with open(sys.argv[2] + "/Quendral.InI", "wb") as f:
            f.write(ini_bytes())
        with open(sys.argv[2] + "/pairs.txt", "wb") as f:
            f.write(b"".join(old + b" " + new + b"\n" for old, new in PAIRS))
        return
    if len(sys.argv) != 4 or sys.argv[1] not in ("sparse", "dense", "none"):
        sys.exit(__doc__)
    mode, path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rng = random.Random(f"{SEED}-{mode}-{size}")
    data = filler(rng, size)
    if mode == "sparse":
        per_pair = max(1, size * PER_MIB // (1 << 20))
        pairs = [k for k in range(len(PAIRS)) for _ in range(per_pair)]
        rng.shuffle(pairs)
    elif mode == "dense":
        pairs = [0] * (size // DENSE_SPACING)
    else:
        pairs = []
    place(rng, data, pairs)
    placed = [pairs.count(k) for k in range(len(PAIRS))]
    verify(data, placed)
    with open(path, "wb") as f:
        f.write(data)
    print(" ".join(str(n) for n in placed))


if __name__ == "__main__":
    main()
