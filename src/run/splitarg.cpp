#include "run/splitarg.h"

void SplitFileArg(const ShortStr& arg, const char* separators, uint8_t dirLimit, ShortStr& dir,
                  ShortStr& name, ShortStr& ext) {
  uint8_t dirEnd = arg.len;  // length of the whole directory part
  while (dirEnd > 0 && !ByteInSetZ(arg.bytes[dirEnd - 1], separators)) --dirEnd;

  uint8_t dot = dirEnd;
  while (dot < arg.len && arg.bytes[dot] != '.') ++dot;

  StrSlice(dir, arg, 0, dirEnd, dirLimit);
  StrSlice(name, arg, dirEnd, static_cast<uint8_t>(dot - dirEnd), kNamePartCap);
  StrSlice(ext, arg, dot, static_cast<uint8_t>(arg.len - dot), kExtPartCap);
}
