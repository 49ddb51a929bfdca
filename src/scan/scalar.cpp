// The scalar way over plain memory, on every program: the positions at which
// no text in use can begin are passed over by the plan's tables of first
// bytes and of two bytes (as SkipToFirstByte reads them), a machine word at a
// time where one byte begins every text and four lookups a step otherwise;
// at every position they let through, only the pairs whose text begins with
// its byte are tried.
#include <stddef.h>

#include "scan/ways.h"

namespace {

using Word = size_t;
constexpr Word kOnes = static_cast<Word>(-1) / 255;  // 0x0101...01
constexpr Word kLow7 = kOnes * 0x7F;
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The first byte from `at` on, below `end`, that is `b`; `end` when there is
// none. A word at a time: the bytes of `x` that are 0 get their top bit set,
// each on its own (no borrow passes from one byte to the next), so the
// first in memory is the lowest one on a little-endian machine and the
// highest on a big-endian one.
const uint8_t* FindByteWords(const uint8_t* at, const uint8_t* end, uint8_t b) {
  // Byte by byte up to a word's boundary, so that every word is loaded
  // whole on every processor, also one that loads no word across one.
  for (; at < end && reinterpret_cast<uintptr_t>(at) % sizeof(Word) != 0; ++at) {
    if (*at == b) return at;
  }
  const Word pattern = kOnes * b;
  for (; end - at >= static_cast<ptrdiff_t>(sizeof(Word)); at += sizeof(Word)) {
    Word w;
    __builtin_memcpy(&w, __builtin_assume_aligned(at, sizeof(Word)), sizeof w);
    Word x = w ^ pattern;
    Word zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (zeros != 0) {
      unsigned long long wide = zeros;
      int bit = kLittleEndian ? __builtin_ctzll(wide)
                              : __builtin_clzll(wide) - (64 - 8 * static_cast<int>(sizeof(Word)));
      return at + bit / 8;
    }
  }
  while (at < end && *at != b) ++at;
  return at;
}

// The first byte from `at` on, below `end`, that `set` marks; `end` when
// there is none.
const uint8_t* FindInSetBytes(const uint8_t* at, const uint8_t* end, const uint8_t* set) {
  // Four bytes a step: one test of the end for four lookups.
  for (; end - at >= 4; at += 4) {
    if (set[at[0]] != 0) return at;
    if (set[at[1]] != 0) return at + 1;
    if (set[at[2]] != 0) return at + 2;
    if (set[at[3]] != 0) return at + 3;
  }
  while (at < end && set[*at] == 0) ++at;
  return at;
}

}  // namespace

bool FindMatchScalar(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                     uint8_t& pair) {
  const uint8_t* const end = src + chunkLen;
  for (const uint8_t* at = src + pos;; ++at) {
    at = plan.oneFirstByte ? FindByteWords(at, end, plan.firstByte)
                           : FindInSetBytes(at, end, plan.beginsText);
    if (at == end) break;
    if (at + 1 < end) {
      unsigned v = at[0] | static_cast<unsigned>(at[1]) << 8;
      if (((plan.beginsTextTwo[v >> 3] >> (v & 7)) & 1) == 0) continue;
    }
    uint16_t p = static_cast<uint16_t>(at - src);
    if (TryPairs(src, chunkLen, *plan.table, p, plan.pairsBegunBy[*at], pair)) {
      pos = p;
      return true;
    }
  }
  pos = chunkLen;
  return false;
}
