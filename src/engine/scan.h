// The scan of one block: where the next occurrence of a pair in use begins,
// and which pair it is. Pure functions over the block's bytes, without I/O.
//
// At every position the pairs in use are tried from NumUseStr down to 0 and
// the first whose OldText matches wholly inside the block wins; the bytes are
// compared directly, and no search table is built.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/shortstr.h"

// The highest pair index that is tried: NumUseStr, kept inside the table.
inline uint8_t TopPair(const ReplaceTable& table) {
  return table.NumUseStr < kPairCount ? table.NumUseStr : kPairCount - 1;
}

// The highest-numbered pair in use whose OldText is not empty, lies wholly
// inside the block of `chunkLen` bytes from `pos` on, and matches there.
// REQUIRES: pos < chunkLen. No byte at or beyond chunkLen is read.
template <typename Bytes>
bool PairAt(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t pos,
            uint8_t& pair) {
  for (int16_t k = TopPair(table); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len != 0 && static_cast<uint32_t>(pos) + old.len <= chunkLen &&
        MatchAt(src, old, pos, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
  }
  return false;
}

// The first position at or after `pos` (and below `chunkLen`) at which some
// pair in use matches, with that position's winning pair. False when there
// is none; `pos` is then `chunkLen`. `Bytes` is anything indexable by a
// 16-bit offset, as a platform's view of a block buffer is.
template <typename Bytes>
bool FindNextMatch(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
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

// The same over plain memory, with the same results: sixteen bytes at a time
// are compared against the first byte of every pair in use, and the pairs are
// tried in full only where a first byte matched. Reads no byte at or beyond
// chunkLen.
bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
                   uint8_t& pair);
// A block buffer that is plain memory takes the same way.
inline bool FindNextMatch(uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
                          uint8_t& pair) {
  return FindNextMatch(static_cast<const uint8_t*>(src), chunkLen, table, pos, pair);
}
