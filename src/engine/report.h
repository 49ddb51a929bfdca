// The report line of an occurrence and the hexadecimal text of its position.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

// The hexadecimal digits of `value` (upper case, no leading zeros, no
// prefix); 0 gives "0". Defined for 0..2147483647.
void HexStr(int32_t value, ShortStr& out);

// Makes the part of the report line that every occurrence of the run
// shares, from SrcName; before the first ReportMatch of the source.
void PrepareReport();

// Writes "    > String InIOldStr<pair> found in file: "<SrcName>" at
// position: 0x<hex>" and CR LF as one output statement; a failure of any
// piece ends the run once the line is done.
void ReportMatch(uint8_t pair, int32_t position);
