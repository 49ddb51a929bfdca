/*
 * Byte-string forms of the header's text helpers, plus a plainer splitter that gives quotes no
 * meaning. TailArgCount and TailArg scan the tail afresh on each call, by the same blank rule.
 */
#include "win_text.h"

namespace {

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Without the cast, bytes from 0x80 up would be negative where char is signed and pass for blanks.
bool Blank(char c) { return static_cast<uint8_t>(c) <= ' '; }

}  // namespace

const char* CommandTail(const char* commandLine) {
  const char* p = commandLine;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
    return p;
  }
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  return p;
}

uint8_t TailArgCount(const char* tail) {
  uint8_t count = 0;
  const char* p = tail;
  while (*p != '\0') {
    while (*p != '\0' && Blank(*p)) ++p;
    if (*p == '\0') break;
    // Stops at 255, where one more would wrap to 0.
    if (count < 255) ++count;
    while (*p != '\0' && !Blank(*p)) ++p;
  }
  return count;
}

void TailArg(const char* tail, uint8_t n, ShortStr& out) {
  StrClear(out);
  uint8_t seen = 0;
  const char* p = tail;
  while (*p != '\0') {
    while (*p != '\0' && Blank(*p)) ++p;
    if (*p == '\0') return;
    ++seen;
    while (*p != '\0' && !Blank(*p)) {
      if (seen == n) StrAppendByte(out, static_cast<uint8_t>(*p));
      ++p;
    }
    if (seen == n) return;
  }
}

bool EnvEntryIs(const char* entry, const char* name) {
  if (*name == '\0') return false;
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    // An entry shorter than the name fails here at its NUL, so nothing past its end is read.
    if (Upper(static_cast<uint8_t>(entry[i])) != Upper(static_cast<uint8_t>(name[i]))) return false;
  }
  return entry[i] == '=';
}

uint8_t DriveOf(const char* path) {
  uint8_t c = Upper(static_cast<uint8_t>(path[0]));
  if (c < 'A' || c > 'Z' || path[1] != ':') return 0;
  return c;
}

void DriveDirVar(uint8_t drive, char out[4]) {
  out[0] = '=';
  out[1] = static_cast<char>(Upper(drive));
  out[2] = ':';
  out[3] = '\0';
}
