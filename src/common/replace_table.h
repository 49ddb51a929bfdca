// The replacement pairs and their table, and the byte comparison their old
// texts are found by.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

struct ReplacePair {
  ShortStr OldText;  // the bytes to find
  ShortStr NewText;  // the bytes put in their place
};

constexpr uint8_t kPairCount = 10;

// Pairs 0..NumUseStr are in use, whatever the others hold.
struct ReplaceTable {
  ReplacePair Pairs[kPairCount];
  uint8_t NumUseStr;
};

// The highest pair index for a NumUseStr of `num`: a value above the last
// pair means the last.
constexpr uint8_t kHighestPair = kPairCount - 1;
constexpr uint8_t HighestPair(uint8_t num) { return num > kHighestPair ? kHighestPair : num; }

// True when count >= 1 and the `count` bytes of `buf` from `pos` on equal the
// first `count` bytes of `text`. It tests no bounds: the caller keeps the
// compared bytes inside its data. `Bytes` is anything indexable by offset: a
// plain pointer, or a platform's view of a block buffer.
template <typename Bytes>
inline bool MatchAt(const Bytes& buf, const ShortStr& text, uint16_t pos, uint16_t count) {
  if (count == 0) return false;
  for (uint16_t i = 0; i < count; ++i) {
    if (buf[static_cast<uint16_t>(pos + i)] != text.bytes[i]) return false;
  }
  return true;
}
