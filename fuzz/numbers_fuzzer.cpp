// The number conversions: StrToNum over arbitrary texts of up to 255 bytes
// against a plain parser, IntStr over arbitrary 32-bit values against the C
// library, and the choice of NumUseStr from the file's and the argument's
// numbers.
//
// Input: the text (its first 255 bytes). Its first four bytes, little
// endian, are also the value for IntStr, and the next four the argument's
// number for the choice.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "config/numbers.h"
#include "reference.h"

namespace {

int32_t Word(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    uint8_t b = at + i < size ? data[at + i] : 0;
    v |= static_cast<uint32_t>(b) << (8 * i);
  }
  int32_t s;
  memcpy(&s, &v, sizeof s);
  return s;
}

void CheckStrToNum(const std::string& text) {
  ShortStr s = ref::Short(text);
  int32_t got = StrToNum(s);
  int32_t want = ref::StrToNum(text);
  if (got != want) {
    ref::Fail("StrToNum",
              "\"" + text + "\" gave " + std::to_string(got) + ", not " + std::to_string(want));
  }
}

void CheckIntStr(int32_t v) {
  ShortStr s;
  memset(&s, 0xA5, sizeof s);
  IntStr(v, s);
  char want[16];
  snprintf(want, sizeof want, "%d", v);
  if (ref::Text(s) != want) ref::Fail("IntStr", want);
  // The text reads back as the same number.
  if (StrToNum(s) != v) ref::Fail("StrToNum of IntStr", want);
}

void CheckChoice(int32_t fromFile, bool hasOverride, int32_t fromArg) {
  int want = static_cast<uint8_t>(fromFile);
  if (hasOverride && static_cast<uint8_t>(fromArg) <= 9) want = static_cast<uint8_t>(fromArg);
  if (want > 9) want = 9;
  uint8_t got = ChooseNumUseStr(fromFile, hasOverride, fromArg);
  if (got != want)
    ref::Fail("ChooseNumUseStr", std::to_string(fromFile) + " " + std::to_string(fromArg));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
  CheckStrToNum(text);
  // The same text behind leading blanks and a sign, where it still fits.
  if (text.size() <= 253) {
    CheckStrToNum(" " + text);
    CheckStrToNum("-" + text);
    CheckStrToNum("$" + text);
  }
  CheckIntStr(Word(data, size, 0));
  int32_t fromFile = StrToNum(ref::Short(text));
  int32_t fromArg = Word(data, size, 4);
  CheckChoice(fromFile, false, fromArg);
  CheckChoice(fromFile, true, fromArg);
  CheckChoice(Word(data, size, 0), true, fromFile);
  return 0;
}
