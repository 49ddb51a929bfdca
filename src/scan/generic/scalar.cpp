// The scalar way over plain memory, on every program: the positions at which
// no text in use can begin are passed over by the plan's tables of first
// bytes and of two bytes (as SkipToFirstByte reads them): where one byte
// begins every text, a machine word at a time for that byte and then the
// two-byte table; otherwise the two-byte table at every position, four a
// step (the bytes that begin texts are common in text, the pairs of them
// far less). At every position they let through, only the pairs whose text
// begins with its byte are tried.
#include <stddef.h>

#include "scan/toolkit.h"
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

// Whether a text in use may begin with the two bytes at p.
inline bool TwoBytesBegin(const uint8_t* two, const uint8_t* p) {
  unsigned v = p[0] | static_cast<unsigned>(p[1]) << 8;
  return ((two[v >> 3] >> (v & 7)) & 1) != 0;
}

// The first position from `at` on, below `end`, where a text in use may
// begin: its two bytes as `two` marks them, or, at the last position of the
// block, its byte as `set` marks it; `end` when there is none.
const uint8_t* FindInTwoBytes(const uint8_t* at, const uint8_t* end, const uint8_t* two,
                              const uint8_t* set) {
  // Four positions a step, each with the byte after it.
  for (; end - at >= 5; at += 4) {
    if (TwoBytesBegin(two, at)) return at;
    if (TwoBytesBegin(two, at + 1)) return at + 1;
    if (TwoBytesBegin(two, at + 2)) return at + 2;
    if (TwoBytesBegin(two, at + 3)) return at + 3;
  }
  for (; end - at >= 2; ++at) {
    if (TwoBytesBegin(two, at)) return at;
  }
  if (at < end && set[*at] == 0) ++at;
  return at;
}

// The first position from `at` on where a text in use may begin, by the
// plan's shifts (every text has `prefix` bytes or more); `end` when there
// is none: from end - prefix + 1 on no text fits. A position the shifts do
// not pass over is tried by its two bytes.
template <uint16_t N>
const uint8_t* FindByShifts(const uint8_t* at, const uint8_t* end, const ScanPlan& plan,
                            const ShiftTable<N>& shifts) {
  // A program without the table makes no plan with a prefix; the two bytes
  // alone find the same position.
  if constexpr (N == 0) {
    return FindInTwoBytes(at, end, plan.beginsTextTwo, plan.beginsText);
  } else {
    const uint8_t m = plan.prefix;
    while (end - at >= m) {
      uint8_t shift = shifts.by[ShiftHash(at[m - 2], at[m - 1])];
      if (shift == 0) {
        if (TwoBytesBegin(plan.beginsTextTwo, at)) return at;
        shift = 1;
      }
      at += shift;
    }
    return end;
  }
}

bool FindMatchScalar(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                     uint8_t& pair) {
  const uint8_t* const end = src + chunkLen;
  for (const uint8_t* at = src + pos;; ++at) {
    if (plan.oneFirstByte) {
      at = FindByteWords(at, end, plan.firstByte);
      if (at == end) break;
      if (at + 1 < end && !TwoBytesBegin(plan.beginsTextTwo, at)) continue;
    } else if (plan.prefix != 0) {
      at = FindByShifts(at, end, plan, plan.shifts);
      if (at == end) break;
    } else {
      at = FindInTwoBytes(at, end, plan.beginsTextTwo, plan.beginsText);
      if (at == end) break;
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

}  // namespace

void FindMatchesScalar(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                       MatchList& list) {
  FindMatchesOneByOne(chunkLen, *plan.table, pos, list, [&](uint16_t& at, uint8_t& pair) {
    return FindMatchScalar(src, chunkLen, plan, at, pair);
  });
}
