// The number conversions of the configuration, and how the number of pairs
// in use is chosen from the file and the command line.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

// The highest pair index there is.
constexpr uint8_t kHighestPair = 9;

// The decimal text of `v`: an optional "-" and the digits, no leading zeros
// or blanks; at most 11 bytes.
void IntStr(int32_t v, ShortStr& out);

// The number that the whole of `text` spells, -1 when it spells none.
// Accepted: blanks (0x20 only), an optional "+" or "-", then either decimal
// digits with a value in -2147483648..2147483647, or "$" and hexadecimal
// digits whose value fits in 32 bits, read as two's complement and then
// negated by "-". Leading zeros are allowed; nothing may follow the digits.
int32_t StrToNum(const ShortStr& text);

// NumUseStr from the number of the file's entry and, when the command line
// has a third argument, its number: the file's low 8 bits, replaced by the
// argument's low 8 bits when those are 9 or less, then held to 9 at most.
uint8_t ChooseNumUseStr(int32_t fromFile, bool hasOverride, int32_t fromArg);
