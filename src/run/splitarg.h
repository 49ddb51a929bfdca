// The division of a file argument into directory, name and extension.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// How a host writes a file argument: the bytes that end a directory part,
// and the longest directory, name and extension parts kept of one (DOS cuts
// them to 67, 8 and 4; the other hosts keep them whole).
struct FileArgForm {
  const char* separators;
  HostLen dirLimit;
  HostLen nameLimit;
  HostLen extLimit;
};

// Directory part: up to and including the last byte of `separators`,
// searching from the end, cut to `dirLimit`; empty when there is none.
// Name part: from the end of the whole directory part up to the first full
// stop after it, cut to `nameLimit`. Extension part: from that full stop on,
// cut to `extLimit`.
void SplitFileArg(const HostView& arg, const FileArgForm& form, HostStr& dir, HostStr& name,
                  HostStr& ext);
// The same division with the name and extension parts joined in `file`, as
// the run opens it.
void SplitFileArg(const HostView& arg, const FileArgForm& form, HostStr& dir, HostStr& file);
