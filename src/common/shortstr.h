// Shared types of the whole system: the length-prefixed byte string, the
// replacement pairs and their table, and the byte comparison they are found by.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A length byte and at most 255 bytes. There is no terminating NUL: every
// operation works over `len` bytes only. A variable with a smaller capacity
// (12 for SrcName and DestName) is filled through StrAssign with that capacity.
struct ShortStr {
  uint8_t len;
  uint8_t bytes[255];
};

constexpr uint8_t kShortStrCap = 255;

void StrClear(ShortStr& s);
// Keeps the leading bytes of `src` that fit into `cap`.
void StrAssign(ShortStr& dst, const ShortStr& src, uint8_t cap = kShortStrCap);
// A NUL-terminated literal; cut to 255 bytes.
void StrSetZ(ShortStr& dst, const char* z);
// Bytes from..from+count-1 of `src` (the caller keeps them inside src), cut to `cap`.
void StrSlice(ShortStr& dst, const ShortStr& src, uint8_t from, uint8_t count,
              uint8_t cap = kShortStrCap);
// Concatenation keeps at most 255 bytes.
void StrAppend(ShortStr& dst, const ShortStr& src);
void StrAppendZ(ShortStr& dst, const char* z);
void StrAppendByte(ShortStr& dst, uint8_t b);
// Byte-exact and case-sensitive.
bool StrEqual(const ShortStr& a, const ShortStr& b);
bool StrEqualZ(const ShortStr& a, const char* z);
// Whether `b` is one of the bytes of the NUL-terminated `set`.
bool ByteInSetZ(uint8_t b, const char* set);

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
