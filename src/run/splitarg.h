// The division of a file argument into directory, name and extension.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

// How a host writes a file argument: the bytes that end a directory part,
// and the longest directory, name and extension parts kept of one.
struct FileArgForm {
  const char* separators;
  uint8_t dirLimit;
  uint8_t nameLimit;
  uint8_t extLimit;
};

// Directory part: up to and including the last byte of `separators`,
// searching from the end, cut to `dirLimit`; empty when there is none.
// Name part: from the end of the whole directory part up to the first full
// stop after it, cut to `nameLimit`. Extension part: from that full stop on,
// cut to `extLimit`.
void SplitFileArg(const ShortStr& arg, const FileArgForm& form, ShortStr& dir, ShortStr& name,
                  ShortStr& ext);
