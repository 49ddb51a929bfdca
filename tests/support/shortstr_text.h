// ShortStr to and from std::string, for tests.
#pragma once

#include <string>

#include "common/shortstr.h"

// Bytes beyond 255 are dropped, as the system's own concatenation does.
inline ShortStr Make(const std::string& t) {
  ShortStr s;
  StrClear(s);
  for (char c : t) StrAppendByte(s, static_cast<uint8_t>(c));
  return s;
}

inline std::string Text(const ShortStr& s) {
  return std::string(reinterpret_cast<const char*>(s.bytes), s.len);
}
