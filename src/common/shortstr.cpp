#include "common/shortstr.h"

void StrClear(ShortStr& s) { s.len = 0; }

void StrAssign(ShortStr& dst, const ShortStr& src, uint8_t cap) {
  StrSlice(dst, src, 0, src.len, cap);
}

void StrSetZ(ShortStr& dst, const char* z) {
  dst.len = 0;
  StrAppendZ(dst, z);
}

void StrSlice(ShortStr& dst, const ShortStr& src, uint8_t from, uint8_t count, uint8_t cap) {
  uint8_t n = count < cap ? count : cap;
  // Copy forward: dst may be src itself, and from >= 0 keeps that safe.
  for (uint8_t i = 0; i < n; ++i) dst.bytes[i] = src.bytes[from + i];
  dst.len = n;
}

void StrAppendByte(ShortStr& dst, uint8_t b) {
  if (dst.len < kShortStrCap) dst.bytes[dst.len++] = b;
}

void StrAppend(ShortStr& dst, const ShortStr& src) {
  uint8_t n = src.len;  // read first: dst may be src
  for (uint8_t i = 0; i < n; ++i) StrAppendByte(dst, src.bytes[i]);
}

void StrAppendZ(ShortStr& dst, const char* z) {
  while (*z != '\0') StrAppendByte(dst, static_cast<uint8_t>(*z++));
}

bool StrEqual(const ShortStr& a, const ShortStr& b) {
  if (a.len != b.len) return false;
  for (uint8_t i = 0; i < a.len; ++i) {
    if (a.bytes[i] != b.bytes[i]) return false;
  }
  return true;
}

bool StrEqualZ(const ShortStr& a, const char* z) {
  ShortStr b;
  StrSetZ(b, z);
  return StrEqual(a, b);
}

bool ByteInSetZ(uint8_t b, const char* set) {
  for (const char* s = set; *s != '\0'; ++s) {
    if (static_cast<uint8_t>(*s) == b) return true;
  }
  return false;
}
