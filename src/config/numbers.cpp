#include "config/numbers.h"

namespace {

constexpr int32_t kInvalid = -1;

// The value of a hexadecimal digit, or 16 for any other byte.
uint8_t HexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return static_cast<uint8_t>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<uint8_t>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<uint8_t>(b - 'a' + 10);
  return 16;
}

}  // namespace

void IntStr(int32_t v, ShortStr& out) {
  StrClear(out);
  // The magnitude as unsigned: -2147483648 has no positive counterpart.
  uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  uint8_t digits[10];
  uint8_t n = 0;
  do {
    digits[n++] = static_cast<uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (v < 0) StrAppendByte(out, '-');
  while (n > 0) StrAppendByte(out, digits[--n]);
}

int32_t StrToNum(const ShortStr& text) {
  uint8_t i = 0;
  const uint8_t len = text.len;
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
      uint8_t d = HexDigit(text.bytes[i]);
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

uint8_t ChooseNumUseStr(int32_t fromFile, bool hasOverride, int32_t fromArg) {
  uint8_t num = static_cast<uint8_t>(fromFile);
  if (hasOverride) {
    uint8_t arg = static_cast<uint8_t>(fromArg);
    if (arg <= kHighestPair) num = arg;
  }
  return num > kHighestPair ? kHighestPair : num;
}
