/*
 * Finds two cut points in the argument, then copies out the three adjoining slices, each under its
 * own limit.
 */
#include "run/splitarg.h"

void SplitFileArg(const HostStr& arg, const FileArgForm& form, HostStr& dir, HostStr& name,
                  HostStr& ext) {
  HostLen dirEnd = arg.len;  // length of the whole directory part
  while (dirEnd > 0 && !ByteInSetZ(arg.bytes[dirEnd - 1], form.separators)) --dirEnd;

  // Starting at dirEnd skips dots in directories: with "\" separating, "..\A.B.C" gives dirEnd 3,
  // dot 4, extension ".B.C".
  HostLen dot = dirEnd;
  while (dot < arg.len && arg.bytes[dot] != '.') ++dot;

  StrSlice(dir, arg, 0, dirEnd, form.dirLimit);
  StrSlice(name, arg, dirEnd, static_cast<HostLen>(dot - dirEnd), form.nameLimit);
  StrSlice(ext, arg, dot, static_cast<HostLen>(arg.len - dot), form.extLimit);
}
