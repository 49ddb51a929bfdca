#include "run/splitarg.h"

void SplitFileArg(const ShortStr& arg, const FileArgForm& form, ShortStr& dir, ShortStr& name,
                  ShortStr& ext) {
  uint8_t dirEnd = arg.len;  // length of the whole directory part
  while (dirEnd > 0 && !ByteInSetZ(arg.bytes[dirEnd - 1], form.separators)) --dirEnd;

  uint8_t dot = dirEnd;
  while (dot < arg.len && arg.bytes[dot] != '.') ++dot;

  StrSlice(dir, arg, 0, dirEnd, form.dirLimit);
  StrSlice(name, arg, dirEnd, static_cast<uint8_t>(dot - dirEnd), form.nameLimit);
  StrSlice(ext, arg, dot, static_cast<uint8_t>(arg.len - dot), form.extLimit);
}
