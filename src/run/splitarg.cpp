#include "run/splitarg.h"

namespace {

// Where the parts of `arg` begin: the name after the whole directory part,
// the extension at the first full stop after that (or at the end).
struct PartStarts {
  HostLen name;
  HostLen ext;
};

PartStarts FindParts(const HostView& arg, const char* separators) {
  HostLen dirEnd = arg.len;  // length of the whole directory part
  while (dirEnd > 0 && !ByteInSetZ(arg.bytes[dirEnd - 1], separators)) --dirEnd;
  HostLen dot = dirEnd;
  while (dot < arg.len && arg.bytes[dot] != '.') ++dot;
  return {dirEnd, dot};
}

}  // namespace

void SplitFileArg(const HostView& arg, const FileArgForm& form, HostStr& dir, HostStr& name,
                  HostStr& ext) {
  PartStarts at = FindParts(arg, form.separators);
  StrSlice(dir, arg, 0, at.name, form.dirLimit);
  StrSlice(name, arg, at.name, static_cast<HostLen>(at.ext - at.name), form.nameLimit);
  StrSlice(ext, arg, at.ext, static_cast<HostLen>(arg.len - at.ext), form.extLimit);
}

void SplitFileArg(const HostView& arg, const FileArgForm& form, HostStr& dir, HostStr& file) {
  PartStarts at = FindParts(arg, form.separators);
  StrSlice(dir, arg, 0, at.name, form.dirLimit);
  StrSlice(file, arg, at.name, static_cast<HostLen>(at.ext - at.name), form.nameLimit);
  HostLen extLen = static_cast<HostLen>(arg.len - at.ext);
  if (extLen > form.extLimit) extLen = form.extLimit;
  for (HostLen i = 0; i < extLen; ++i) StrAppendByte(file, arg.bytes[at.ext + i]);
}
