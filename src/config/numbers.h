// The number conversions of the configuration, and how the number of pairs
// in use is chosen from the file and the command line.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "common/shortstr.h"

// The decimal text of `v`: an optional "-" and the digits, no leading zeros
// or blanks; at most 11 bytes.
void IntStr(int32_t v, ShortStr& out);

// The number that the whole of `text` spells, -1 when it spells none.
// Accepted: blanks (0x20 only), an optional "+" or "-", then either decimal
// digits with a value in -2147483648..2147483647, or "$" and hexadecimal
// digits whose value fits in 32 bits, read as two's complement and then
// negated by "-". Leading zeros are allowed; nothing may follow the digits.
// Any ByteStr: a configuration value, or the third argument, whole.
template <typename S>
int32_t StrToNum(const S& text);

namespace NumberDigits {

// The value of a hexadecimal digit, or 16 for any other byte.
inline uint8_t HexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return static_cast<uint8_t>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<uint8_t>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<uint8_t>(b - 'a' + 10);
  return 16;
}

}  // namespace NumberDigits

template <typename S>
int32_t StrToNum(const S& text) {
  constexpr int32_t kInvalid = -1;
  StrLen<S> i = 0;
  const StrLen<S> len = text.len;
  while (i < len && text.bytes[i] == ' ') ++i;
  bool negative = false;
  if (i < len && (text.bytes[i] == '+' || text.bytes[i] == '-')) {
    negative = text.bytes[i] == '-';
    ++i;
  }
  if (i < len && text.bytes[i] == '$') {
    ++i;
    if (i == len) return kInvalid;
    uint32_t value = 0;
    for (; i < len; ++i) {
      uint8_t d = NumberDigits::HexDigit(text.bytes[i]);
      if (d == 16 || value > 0x0FFFFFFFu) return kInvalid;
      value = (value << 4) | d;
    }
    // Two's complement: $FFFFFFFF is -1, and "-" then negates the 32 bits.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
  }
  if (i == len) return kInvalid;
  const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  uint32_t magnitude = 0;
  for (; i < len; ++i) {
    uint8_t b = text.bytes[i];
    if (b < '0' || b > '9') return kInvalid;
    uint32_t d = b - '0';
    if (magnitude > (limit - d) / 10) return kInvalid;
    magnitude = magnitude * 10 + d;
  }
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// NumUseStr from the number of the file's entry and, when the command line
// has a third argument, its number: the file's low 8 bits, replaced by the
// argument's low 8 bits when those are 9 or less, then held to 9 at most.
uint8_t ChooseNumUseStr(int32_t fromFile, bool hasOverride, int32_t fromArg);
