// ShortStr and HostStr to and from std::string, for tests.
#pragma once

#include <string>

#include "common/shortstr.h"
#include "platform/platform.h"

// Bytes beyond the capacity are dropped, as the system's own concatenation
// does.
template <typename S = ShortStr>
inline S MakeStr(const std::string& t) {
  S s;
  StrClear(s);
  for (char c : t) StrAppendByte(s, static_cast<uint8_t>(c));
  return s;
}

inline ShortStr Make(const std::string& t) { return MakeStr<ShortStr>(t); }
// A HostStr is large: tests keep theirs in static storage or on the heap.
inline void MakeHost(HostStr& s, const std::string& t) {
  StrClear(s);
  for (char c : t) StrAppendByte(s, static_cast<uint8_t>(c));
}

template <typename S>
inline std::string Text(const S& s) {
  return std::string(reinterpret_cast<const char*>(s.bytes), s.len);
}

// A HostStr of `t` for one call: four in turn, so that a call may take two.
inline const HostStr& Host(const std::string& t) {
  static HostStr ring[4];
  static int next = 0;
  HostStr& s = ring[next++ % 4];
  MakeHost(s, t);
  return s;
}
