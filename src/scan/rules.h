// The rules of the scan, as plain loops: at every position of a block the
// pairs in use are tried from NumUseStr down to 0, and the first whose
// OldText matches wholly inside the block wins. Every faster way of
// scan/scan.h gives these results; the checks compare them with these.
// `Bytes` is anything indexable by a 16-bit offset: a plain pointer, or a
// platform's view of a block buffer.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"

// The highest-numbered pair in use whose OldText is not empty, lies wholly
// inside the block of `chunkLen` bytes from `pos` on, and matches there.
// REQUIRES: pos < chunkLen. No byte at or beyond chunkLen is read.
template <typename Bytes>
bool PairAt(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t pos,
            uint8_t& pair) {
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len != 0 && static_cast<uint32_t>(pos) + old.len <= chunkLen &&
        MatchAt(src, old, pos, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
  }
  return false;
}

// PairAt for the pairs `pairs` only (bit k for pair k), where a filter has
// ruled the others out at `at`: the highest index first, as everywhere.
template <typename Bytes>
bool TryPairs(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t at,
              uint16_t pairs, uint8_t& pair) {
  while (pairs != 0) {
    int k = 31 - __builtin_clz(pairs);
    const ShortStr& old = table.Pairs[k].OldText;
    // Its last byte first: a text that begins as this one does most often
    // ends otherwise.
    if (static_cast<uint32_t>(at) + old.len <= chunkLen &&
        src[static_cast<uint16_t>(at + old.len - 1)] == old.bytes[old.len - 1] &&
        MatchAt(src, old, at, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
    pairs = static_cast<uint16_t>(pairs & ~(1u << k));
  }
  return false;
}

// The first position at or after `pos` (and below `chunkLen`) at which some
// pair in use matches, with that position's winning pair, trying every
// position. False when there is none; `pos` is then `chunkLen`.
template <typename Bytes>
bool FindMatchByRules(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
                      uint8_t& pair) {
  for (uint16_t p = pos; p < chunkLen; ++p) {
    if (PairAt(src, chunkLen, table, p, pair)) {
      pos = p;
      return true;
    }
  }
  pos = chunkLen;
  return false;
}

// The bytes on both sides of a block boundary as one run: the last
// `tailLen` bytes before it (the block's after its last occurrence), then
// the next block's from its first on.
template <typename Head>
struct AcrossBoundary {
  const uint8_t* tail;
  uint16_t tailLen;
  const Head& head;
  uint8_t operator[](uint16_t i) const {
    return i < tailLen ? tail[i] : head[static_cast<uint16_t>(i - tailLen)];
  }
};

// The longest stretch of one side of a boundary that an OldText crossing it
// can cover: all of it but one byte.
constexpr uint16_t kCrossingReach = kShortStrCap - 1;

// Whether an occurrence crosses the boundary after `tail` (tailLen bytes,
// at most kCrossingReach) into `head` (the next block, headLen bytes), as
// the scan would take it were the two one block: the occurrences from the
// tail's first byte on, each at the first position that a pair in use
// matches, the highest pair first, and the next looked for after it; the
// first that reaches past the tail crosses, and `pair` is its pair. The
// scan of the blocks finds no such occurrence.
template <typename Head>
bool FindCrossing(const uint8_t* tail, uint16_t tailLen, const Head& head, uint16_t headLen,
                  const ReplaceTable& table, uint8_t& pair) {
  AcrossBoundary<Head> joined = {tail, tailLen, head};
  uint16_t len =
      static_cast<uint16_t>(tailLen + (headLen < kCrossingReach ? headLen : kCrossingReach));
  for (uint16_t p = 0; p < tailLen;) {
    uint8_t k = 0;
    if (!PairAt(joined, len, table, p, k)) {
      ++p;
      continue;
    }
    uint16_t end = static_cast<uint16_t>(p + table.Pairs[k].OldText.len);
    if (end > tailLen) {
      pair = k;
      return true;
    }
    p = end;
  }
  return false;
}

// The first offset from `from` on, below `to`, whose byte `set` marks and
// whose two bytes, where the block has a second below `to`, `two` marks
// (bit b0 | b1 << 8); `to` when there is none. The byte-by-byte form of a
// block buffer's own FindInSet.
template <typename Bytes>
uint16_t FindInTables(const Bytes& src, uint16_t from, uint16_t to, const uint8_t* set,
                      const uint8_t* two) {
  for (; from < to; ++from) {
    uint8_t b0 = src[from];
    if (set[b0] == 0) continue;
    if (from + 1 == to) break;
    uint16_t v = static_cast<uint16_t>(b0 | src[static_cast<uint16_t>(from + 1)] << 8);
    if (((two[v >> 3] >> (v & 7)) & 1) != 0) break;
  }
  return from;
}
