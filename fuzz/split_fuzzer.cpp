// The division of a file argument into directory, name and extension
// (SplitFileArg) and of a PATH value into its entries (NextPathEntry), over
// arbitrary texts.
//
// Input: byte 0 chooses the separator sets (bit 0: file arguments, DOS
// "\:" or native "\:/"; bit 1: PATH, DOS ";" or native ";:"; bit 2: PATH
// entries in double quotes, as on Windows), byte 1 is the longest directory
// part kept, byte 2 (mod 16) the longest name part; the rest is the text.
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
// The inputs are short: the bytes checked past a part's capacity.
constexpr size_t kCheckedPast = 1024;

HostStr Arg, Dir, Name, Ext, Value, Entry;

void Fill(HostStr& s) {
  memset(&s.len, kCanary, sizeof s.len);
  memset(s.bytes, kCanary, 2 * kCheckedPast);  // every cap checked is below 1024
}

// No byte at or past `cap` was written.
void CheckCap(const HostStr& s, size_t cap, const char* what) {
  if (s.len > cap) ref::Fail(what, "is longer than its capacity");
  for (size_t i = cap; i < cap + kCheckedPast && i < sizeof s.bytes; ++i) {
    if (s.bytes[i] != kCanary) ref::Fail(what, "has a byte written past its capacity");
  }
}

bool IsSep(char c, const char* seps) { return c != '\0' && strchr(seps, c) != nullptr; }

void CheckFileArg(const std::string& text, const FileArgForm& form) {
  const char* seps = form.separators;
  size_t dirLimit = form.dirLimit;
  size_t nameLimit = form.nameLimit;
  size_t extLimit = form.extLimit;
  StrClear(Arg);
  for (char c : text) StrAppendByte(Arg, static_cast<uint8_t>(c));
  Fill(Dir);
  Fill(Name);
  Fill(Ext);
  SplitFileArg(ViewOf(Arg), form, Dir, Name, Ext);
  CheckCap(Dir, dirLimit, "directory part");
  CheckCap(Name, nameLimit, "name part");
  CheckCap(Ext, extLimit, "extension part");

  size_t dirEnd = text.size();
  while (dirEnd > 0 && !IsSep(text[dirEnd - 1], seps)) --dirEnd;
  size_t dot = text.find('.', dirEnd);
  if (dot == std::string::npos) dot = text.size();
  std::string wholeDir = text.substr(0, dirEnd);
  std::string wholeName = text.substr(dirEnd, dot - dirEnd);
  std::string wholeExt = text.substr(dot);
  if (ref::Text(Dir) != wholeDir.substr(0, dirLimit)) ref::Fail("directory part", text);
  if (ref::Text(Name) != wholeName.substr(0, nameLimit)) ref::Fail("name part", text);
  if (ref::Text(Ext) != wholeExt.substr(0, extLimit)) ref::Fail("extension part", text);
  if (!wholeExt.empty() && extLimit > 0 && Ext.bytes[0] != '.') {
    ref::Fail("extension without its full stop", text);
  }
  bool uncut =
      wholeDir.size() <= dirLimit && wholeName.size() <= nameLimit && wholeExt.size() <= extLimit;
  if (uncut && ref::Text(Dir) + ref::Text(Name) + ref::Text(Ext) != text) {
    ref::Fail("parts do not make the argument", text);
  }
}

// The entries as the plain rules give them: every separator outside double
// quotes (when they count) ends one, the quotes are dropped, and the bytes
// after the last separator are one more entry when there are any.
std::vector<std::string> PlainEntries(const std::string& text, const char* seps, bool quotes) {
  std::vector<std::string> entries;
  std::string entry;
  bool quoted = false;
  bool pending = false;  // bytes after the last separator
  for (char c : text) {
    if (quotes && c == '"') {
      quoted = !quoted;
      pending = true;
    } else if (!quoted && IsSep(c, seps)) {
      entries.push_back(entry);
      entry.clear();
      pending = false;
    } else {
      entry += c;
      pending = true;
    }
  }
  if (pending) entries.push_back(entry);
  return entries;
}

void CheckPath(const std::string& text, const char* seps, bool quotes) {
  StrClear(Value);
  for (char c : text) StrAppendByte(Value, static_cast<uint8_t>(c));
  std::vector<std::string> want = PlainEntries(text, seps, quotes);
  std::vector<std::string> got;
  HostLen pos = 0;
  Fill(Entry);
  while (NextPathEntry(ViewOf(Value), seps, quotes, pos, Entry)) {
    if (got.size() > text.size()) ref::Fail("NextPathEntry does not end", text);
    CheckCap(Entry, text.size(), "PATH entry");
    got.push_back(ref::Text(Entry));
    Fill(Entry);
  }
  if (got != want) ref::Fail("NextPathEntry entries", text);
  // Without quotes, the entries and the separators between them are the value.
  if (!quotes) {
    std::string joined;
    size_t at = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      joined += got[i];
      at += got[i].size();
      if (at < text.size()) joined += text[at++];
    }
    if (joined != text) ref::Fail("entries do not make the value", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // DOS's separators, Windows's, and Linux's one.
  const char* fileSeps = (data[0] & 1) ? "\\:" : (data[0] & 8) ? "/" : "\\:/";
  const char* pathSeps = (data[0] & 2) ? ";" : ";:";
  bool quotes = (data[0] & 4) != 0;
  FileArgForm any = {fileSeps, data[1], static_cast<HostLen>(data[2] % 16), 255};
  size_t n = size - 3 < 600 ? size - 3 : 600;
  std::string text(reinterpret_cast<const char*>(data + 3), n);
  CheckFileArg(text, any);
  // The limits the builds use: DOS's, and none.
  CheckFileArg(text, {fileSeps, 67, 8, 4});
  CheckFileArg(text, {fileSeps, kHostStrCap, kHostStrCap, kHostStrCap});
  CheckPath(text, pathSeps, quotes);
  return 0;
}
