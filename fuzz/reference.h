// Plain implementations of the rules, written without the system's code, for
// the fuzz targets to check the system against. Slow and obvious on purpose.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/shortstr.h"

namespace ref {

// Ends the fuzz run with a message: libFuzzer keeps the input that did it.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = "") {
  fprintf(stderr, "MISMATCH: %s %s\n", what, detail.c_str());
  abort();
}

template <typename S>
inline std::string Text(const S& s) {
  return std::string(reinterpret_cast<const char*>(s.bytes), s.len);
}

// Every byte of `t` up to 255, the rest dropped.
inline ShortStr Short(const std::string& t) {
  ShortStr s;
  memset(&s, 0, sizeof s);
  s.len = static_cast<uint8_t>(t.size() < 255 ? t.size() : 255);
  memcpy(s.bytes, t.data(), s.len);
  return s;
}

// The number a whole text spells, -1 when it spells none: blanks, an
// optional sign, then decimal digits within 32-bit signed range or "$" and
// hexadecimal digits whose value fits in 32 bits (two's complement, then
// negated by "-"). Nothing may follow the digits.
inline int32_t StrToNum(const std::string& t) {
  size_t i = 0;
  size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  if (i < n && t[i] == '$') {
    ++i;
    if (i == n) return -1;
    uint64_t v = 0;
    for (; i < n; ++i) {
      char c = t[i];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return -1;
      }
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) return -1;
    }
    uint32_t bits = static_cast<uint32_t>(v);
    if (negative) bits = ~bits + 1u;
    int64_t signedValue = bits >= 0x80000000u ? static_cast<int64_t>(bits) - 0x100000000ll
                                              : static_cast<int64_t>(bits);
    return static_cast<int32_t>(signedValue);
  }
  if (i == n) return -1;
  int64_t v = 0;
  for (; i < n; ++i) {
    char c = t[i];
    if (c < '0' || c > '9') return -1;
    // Saturates well above the range: only "outside" matters past it.
    v = v * 10 + (c - '0');
    if (v > 10000000000ll) v = 10000000000ll;
  }
  if (negative) v = -v;
  if (v < -2147483648ll || v > 2147483647ll) return -1;
  return static_cast<int32_t>(v);
}

enum class Lookup { kFound, kNotFound, kEqualsMissing };

// The first occurrence of the label's first 9 bytes wholly inside the
// window; "=" right after it, inside the window; then the bytes up to the
// next carriage return or the window's end, the first 255 of them.
inline Lookup LookupLabel(const std::string& window, const std::string& labelIn,
                          std::string& value) {
  value.clear();
  std::string label = labelIn.substr(0, 9);
  if (label.empty()) return Lookup::kNotFound;
  size_t p = window.find(label);
  if (p == std::string::npos) return Lookup::kNotFound;
  size_t q = p + label.size();
  if (q >= window.size() || window[q] != '=') return Lookup::kEqualsMissing;
  size_t end = window.find('\r', q + 1);
  if (end == std::string::npos) end = window.size();
  value = window.substr(q + 1, end - (q + 1)).substr(0, 255);
  return Lookup::kFound;
}

inline std::string LabelMessage(Lookup r, const std::string& label) {
  if (r == Lookup::kNotFound) return "Label " + label + " not found";
  return "\"=\" missing near " + label;
}

struct Pair {
  std::string oldText;
  std::string newText;
};

struct Occurrence {
  int pos;
  int pair;
  bool operator==(const Occurrence& o) const { return pos == o.pos && pair == o.pair; }
};

// The scan of one block: at every position the pairs numUse..0 are tried
// (numUse held to 9); the first whose OldText is not empty, lies wholly
// inside the block and equals the bytes there wins. Its NewText goes to the
// output in place of the OldText, and the scan goes on after the OldText.
inline void ScanBlock(const std::string& block, const Pair* pairs, int numUse,
                      std::vector<Occurrence>& found, std::string& out) {
  found.clear();
  out.clear();
  int top = numUse > 9 ? 9 : numUse;
  size_t pos = 0;
  while (pos < block.size()) {
    int hit = -1;
    for (int k = top; k >= 0; --k) {
      const std::string& old = pairs[k].oldText;
      if (!old.empty() && pos + old.size() <= block.size() &&
          block.compare(pos, old.size(), old) == 0) {
        hit = k;
        break;
      }
    }
    if (hit < 0) {
      out += block[pos];
      ++pos;
    } else {
      found.push_back({static_cast<int>(pos), hit});
      out += pairs[hit].newText;
      pos += pairs[hit].oldText.size();
    }
  }
}

}  // namespace ref
