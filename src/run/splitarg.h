// The division of a file argument into directory, name and extension.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

constexpr uint8_t kNamePartCap = 8;
constexpr uint8_t kExtPartCap = 4;

// Directory part: up to and including the last byte of `separators`,
// searching from the end, cut to `dirLimit`; empty when there is none.
// Name part: from the end of the whole directory part up to the first full
// stop after it, cut to 8. Extension part: from that full stop on, cut to 4.
void SplitFileArg(const ShortStr& arg, const char* separators, uint8_t dirLimit, ShortStr& dir,
                  ShortStr& name, ShortStr& ext);
