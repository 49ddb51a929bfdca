// The report line of an occurrence, its position in hexadecimal
// (common/digits.h).
#pragma once

#include <stdint.h>

// Makes the part of the report line that every occurrence of the run
// shares, from SrcName; before the first ReportMatch of the source.
void PrepareReport();

// Writes "    > String InIOldStr<pair> found in file: "<SrcName>" at
// position: 0x<hex>" and CR LF as one output statement; a failure of any
// piece ends the run once the line is done.
void ReportMatch(uint8_t pair, int32_t position);
