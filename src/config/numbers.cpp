/*
 * Writes signed numbers as decimal text and bounds the highest pair index to 0..9.
 */
#include "config/numbers.h"

#include "common/digits.h"

void IntStr(int32_t v, ShortStr& out) {
  StrClear(out);
  // The magnitude as unsigned: -2147483648 has no positive counterpart.
  uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  uint8_t digits[10];
  uint8_t n = DecimalDigits(magnitude, 1, digits);
  if (v < 0) StrAppendByte(out, '-');
  for (uint8_t i = 0; i < n; ++i) StrAppendByte(out, digits[i]);
}

uint8_t ChooseNumUseStr(int32_t fromFile, bool hasOverride, int32_t fromArg) {
  uint8_t num = static_cast<uint8_t>(fromFile);
  if (hasOverride) {
    uint8_t arg = static_cast<uint8_t>(fromArg);
    // An argument that spells no number arrives as -1, becomes 255 and leaves the file's number;
    // 256 becomes 0 and replaces it.
    if (arg <= kHighestPair) num = arg;
  }
  return HighestPair(num);
}
