// The division of a file argument into directory, name and extension
// (SplitFileArg) and of a PATH value into its entries (SplitPath), over
// arbitrary texts of up to 255 bytes.
//
// Input: byte 0 chooses the separator sets (bit 0: file arguments, DOS
// "\:" or native "\:/"; bit 1: PATH, DOS ";" or native ";:"), byte 1 is the
// longest directory part kept, byte 2 (mod 24) the number of PATH slots;
// the rest is the text.
//
// Checked: no part exceeds its capacity and no byte past it is written;
// every part is what a plain division gives; where nothing is cut the
// parts, put back together, are the text.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "config/pathlist.h"
#include "reference.h"
#include "run/splitarg.h"

namespace {

constexpr uint8_t kCanary = 0xA5;

void Fill(ShortStr& s) { memset(&s, kCanary, sizeof s); }

// No byte at or past `cap` was written.
void CheckCap(const ShortStr& s, size_t cap, const char* what) {
  if (s.len > cap) ref::Fail(what, "is longer than its capacity");
  for (size_t i = cap; i < 255; ++i) {
    if (s.bytes[i] != kCanary) ref::Fail(what, "has a byte written past its capacity");
  }
}

bool IsSep(char c, const char* seps) { return c != '\0' && strchr(seps, c) != nullptr; }

void CheckFileArg(const std::string& text, const FileArgForm& form) {
  const char* seps = form.separators;
  uint8_t dirLimit = form.dirLimit;
  uint8_t nameLimit = form.nameLimit;
  uint8_t extLimit = form.extLimit;
  ShortStr arg = ref::Short(text);
  ShortStr dir, name, ext;
  Fill(dir);
  Fill(name);
  Fill(ext);
  SplitFileArg(arg, form, dir, name, ext);
  CheckCap(dir, dirLimit, "directory part");
  CheckCap(name, nameLimit, "name part");
  CheckCap(ext, extLimit, "extension part");

  size_t dirEnd = text.size();
  while (dirEnd > 0 && !IsSep(text[dirEnd - 1], seps)) --dirEnd;
  size_t dot = text.find('.', dirEnd);
  if (dot == std::string::npos) dot = text.size();
  std::string wholeDir = text.substr(0, dirEnd);
  std::string wholeName = text.substr(dirEnd, dot - dirEnd);
  std::string wholeExt = text.substr(dot);
  if (ref::Text(dir) != wholeDir.substr(0, dirLimit)) ref::Fail("directory part", text);
  if (ref::Text(name) != wholeName.substr(0, nameLimit)) ref::Fail("name part", text);
  if (ref::Text(ext) != wholeExt.substr(0, extLimit)) ref::Fail("extension part", text);
  if (!wholeExt.empty() && ext.bytes[0] != '.') ref::Fail("extension without its full stop", text);
  bool uncut = wholeDir.size() <= dirLimit && wholeName.size() <= nameLimit &&
               wholeExt.size() <= extLimit;
  if (uncut && ref::Text(dir) + ref::Text(name) + ref::Text(ext) != text) {
    ref::Fail("parts do not make the argument", text);
  }
}

void CheckPath(const std::string& text, const char* seps, int16_t maxSlots) {
  ShortStr value = ref::Short(text);
  // Exactly maxSlots slots: a slot written past them is an overflow.
  ShortStr* slots = new ShortStr[static_cast<size_t>(maxSlots)];
  for (int16_t i = 0; i < maxSlots; ++i) Fill(slots[i]);
  int16_t last = SplitPath(value, seps, slots, maxSlots);

  std::vector<std::string> entries;
  std::string separatorsSeen;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSep(text[i], seps)) {
      entries.push_back(text.substr(start, i - start));
      separatorsSeen += text[i];
      start = i + 1;
    }
  }
  if (start < text.size()) entries.push_back(text.substr(start));
  size_t kept = entries.size() < static_cast<size_t>(maxSlots) ? entries.size() : maxSlots;

  if (last != static_cast<int16_t>(kept) - 1) {
    delete[] slots;
    ref::Fail("SplitPath count", text);
  }
  std::string joined;
  for (size_t i = 0; i < kept; ++i) {
    if (ref::Text(slots[i]) != entries[i]) ref::Fail("SplitPath entry", text);
    CheckCap(slots[i], 255, "PATH entry");
    joined += ref::Text(slots[i]);
    if (i < separatorsSeen.size()) joined += separatorsSeen[i];
  }
  for (size_t i = kept; i < static_cast<size_t>(maxSlots); ++i) {
    if (slots[i].len != kCanary) ref::Fail("SplitPath wrote a slot past the last", text);
  }
  if (kept == entries.size() && joined != text) ref::Fail("entries do not make the value", text);
  delete[] slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const char* fileSeps = (data[0] & 1) ? "\\:" : "\\:/";
  const char* pathSeps = (data[0] & 2) ? ";" : ";:";
  FileArgForm any = {fileSeps, data[1], static_cast<uint8_t>(data[2] % 16), 255};
  int16_t maxSlots = static_cast<int16_t>(data[2] % 24);
  size_t n = size - 3 < 255 ? size - 3 : 255;
  std::string text(reinterpret_cast<const char*>(data + 3), n);
  CheckFileArg(text, any);
  // The limits the two builds use.
  CheckFileArg(text, {fileSeps, 67, 8, 4});
  CheckFileArg(text, {fileSeps, 255, 255, 255});
  CheckPath(text, pathSeps, maxSlots);
  CheckPath(text, pathSeps, kPathEntryLimit);
  return 0;
}
