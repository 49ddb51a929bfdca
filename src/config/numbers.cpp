#include "config/numbers.h"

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

uint8_t ChooseNumUseStr(int32_t fromFile, bool hasOverride, int32_t fromArg) {
  uint8_t num = static_cast<uint8_t>(fromFile);
  if (hasOverride) {
    uint8_t arg = static_cast<uint8_t>(fromArg);
    if (arg <= kHighestPair) num = arg;
  }
  return num > kHighestPair ? kHighestPair : num;
}
