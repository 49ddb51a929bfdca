#include "engine/report.h"

#include "errors/ioresult.h"
#include "errors/locations.h"
#include "errors/stdout.h"
#include "files/files.h"

void HexStr(int32_t value, ShortStr& out) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Digits come least significant first; at most 8 for a 32-bit value.
  uint8_t digits[8];
  uint8_t n = 0;
  do {
    int32_t digit = value % 16;
    // A negative value is outside the contract; its digits stay in range.
    if (digit < 0) digit = -digit;
    digits[n++] = static_cast<uint8_t>(kDigits[digit]);
    value /= 16;
  } while (value != 0 && n < sizeof digits);
  StrClear(out);
  while (n > 0) StrAppendByte(out, digits[--n]);
}

void ReportMatch(uint8_t pair, int32_t position) {
  ShortStr hex;
  HexStr(position, hex);
  // Pending output drops the remaining pieces; the outcome is taken once.
  OutZ("    > String InIOldStr");
  OutByte(static_cast<uint8_t>('0' + pair));
  OutZ(" found in file: \"");
  OutStr(SrcName);
  OutZ("\" at position: 0x");
  OutStr(hex);
  OutLineEnd();
  OutDone();
  IoAbortCheck(kLocReportLine);
}
