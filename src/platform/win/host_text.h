// The Windows port's handling of the texts Windows gives it: the command
// line, the environment block, paths and the current directory. Pure: no
// Windows header, so these are tested on any host. The texts come as
// Windows' wide characters (`C` is wchar_t there) or as bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The longest path and command line of Windows, in wide characters with the
// NUL: the buffers of the port hold this many.
constexpr unsigned kWideCap = 32768;

// The command tail of a Windows command line: what follows the program name.
// The name ends at its closing quote when it begins with one, else at the
// first blank or tab, as the Microsoft C run time reads it.
template <typename C>
const C* CommandTail(const C* commandLine) {
  const C* p = commandLine;
  if (*p == '"') {
    ++p;
    while (*p != 0 && *p != '"') ++p;
    if (*p == '"') ++p;
    return p;
  }
  while (*p != 0 && *p != ' ' && *p != '\t') ++p;
  return p;
}

// The next argument of a command tail from `p` on, split by the rules of the
// Microsoft C run time, which every console program's arguments follow:
// blanks and tabs separate arguments outside double quotes; a double quote
// opens or closes a quoted part and is dropped; 2n backslashes before a
// double quote give n backslashes (and the quote opens or closes), 2n+1 give
// n backslashes and a literal quote; inside quotes, two double quotes give
// one literal quote; other backslashes are literal. `""` is an empty
// argument. The argument's characters go to out[0..cap-1] when `out` is
// given, and `len` receives their whole number. Gives the position after
// the argument, or nullptr when no argument is left.
template <typename C>
const C* NextCommandArg(const C* p, C* out, size_t cap, size_t& len) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == 0) return nullptr;
  len = 0;
  auto put = [&](C c) {
    if (out != nullptr && len < cap) out[len] = c;
    ++len;
  };
  bool quoted = false;
  for (;;) {
    size_t slashes = 0;
    while (*p == '\\') {
      ++slashes;
      ++p;
    }
    if (*p == '"') {
      for (size_t i = 0; i < slashes / 2; ++i) put('\\');
      if (slashes % 2 == 1) {
        put('"');
        ++p;
      } else if (quoted && p[1] == '"') {
        put('"');
        p += 2;
      } else {
        quoted = !quoted;
        ++p;
      }
      continue;
    }
    for (size_t i = 0; i < slashes; ++i) put('\\');
    if (*p == 0 || (!quoted && (*p == ' ' || *p == '\t'))) return p;
    put(*p);
    ++p;
  }
}

// The number of arguments of a tail, and argument n (1-based) into
// out[0..cap-1] with its whole length in `len`; false (and `len` 0) for an
// argument beyond the count.
template <typename C>
uint32_t CommandArgCount(const C* tail) {
  uint32_t count = 0;
  size_t len = 0;
  for (const C* p = tail; (p = NextCommandArg(p, static_cast<C*>(nullptr), 0, len)) != nullptr;) {
    ++count;
  }
  return count;
}

template <typename C>
bool CommandArg(const C* tail, uint32_t n, C* out, size_t cap, size_t& len) {
  len = 0;
  const C* p = tail;
  for (uint32_t i = 1; n >= 1; ++i) {
    size_t skipped = 0;
    if (i == n) return NextCommandArg(p, out, cap, len) != nullptr;
    p = NextCommandArg(p, static_cast<C*>(nullptr), 0, skipped);
    if (p == nullptr) return false;
  }
  return false;
}

// Whether the environment entry `entry` ("NAME=value") is the variable
// `name`, letter case ignored as Windows does. The hidden "=X:" entries of
// the per-drive directories never match.
template <typename C>
bool EnvEntryIs(const C* entry, const char* name) {
  auto upper = [](uint32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  if (*name == '\0') return false;
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (upper(static_cast<uint32_t>(entry[i])) != upper(static_cast<uint8_t>(name[i])))
      return false;
  }
  return entry[i] == '=';
}

// The drive letter of a full path such as "c:\WORK" in upper case, or 0 for
// a path with no drive (a network path).
template <typename C>
uint8_t DriveOf(const C* path) {
  uint32_t c = static_cast<uint32_t>(path[0]);
  if (c >= 'a' && c <= 'z') c -= 32;
  if (c < 'A' || c > 'Z' || path[1] != ':') return 0;
  return static_cast<uint8_t>(c);
}

// The name of the hidden environment variable that keeps the current
// directory of `drive` ("=C:"), NUL-terminated in `out`.
template <typename C>
void DriveDirVar(uint8_t drive, C out[4]) {
  out[0] = '=';
  out[1] = static_cast<C>(drive >= 'a' && drive <= 'z' ? drive - 32 : drive);
  out[2] = ':';
  out[3] = 0;
}

// The form of the full path `full` (NUL-terminated, as GetFullPathName gives
// it) that reaches past MAX_PATH, into out[0..cap-1] NUL-terminated: "\\?\"
// before a drive path, "\\?\UNC\" in place of the "\\" of a network path; a
// path already in a device form ("\\?\", "\\.\") stays as it is. False when
// it does not fit.
template <typename C>
bool LongPathForm(const C* full, C* out, size_t cap) {
  auto is = [](const C* p, const char* z) {
    for (; *z != '\0'; ++p, ++z) {
      if (*p != static_cast<C>(*z)) return false;
    }
    return true;
  };
  const char* prefix = "\\\\?\\";
  const C* rest = full;
  if (is(full, "\\\\?\\") || is(full, "\\\\.\\")) {
    prefix = "";
  } else if (is(full, "\\\\")) {
    prefix = "\\\\?\\UNC\\";
    rest = full + 2;
  }
  size_t n = 0;
  for (const char* z = prefix; *z != '\0'; ++z) {
    if (n + 1 >= cap) return false;
    out[n++] = static_cast<C>(*z);
  }
  for (const C* p = rest; *p != 0; ++p) {
    if (n + 1 >= cap) return false;
    out[n++] = *p;
  }
  out[n] = 0;
  return true;
}

// Windows' MAX_PATH: a path this long or longer is reached only in its long
// form.
constexpr size_t kWinMaxPath = 260;

// What Windows is given for the name `name` whose full path is `full`
// (NUL-terminated), where GetFullPathName gave `got` (0 where it failed,
// `cap` or more where the path did not fit): the name itself while the
// full path is shorter than MAX_PATH, whatever the name's own length (a
// short relative name may lead far past it from a deep current directory);
// otherwise the full path's long form, made in out[0..cap-1]. The full
// path's length is measured here, so that no other length can choose. The
// name itself where the full path or its long form does not fit.
template <typename C>
const C* PathForWindows(const C* name, const C* full, size_t got, C* out, size_t cap) {
  if (got == 0 || got >= cap) return name;
  size_t len = 0;
  while (len < cap && full[len] != 0) ++len;
  if (len < kWinMaxPath || len >= cap || !LongPathForm(full, out, cap)) return name;
  return out;
}

// Of `n` bytes of UTF-8 text written to a console in pieces, how many end
// on a whole character: a sequence cut at the end of the piece (at most 3
// bytes, of a lead byte that announces more than follow) waits for the next
// piece, so that a character is never shown as two replacement marks. A
// byte that begins no sequence is whole by itself.
inline size_t Utf8WholeLength(const uint8_t* p, size_t n) {
  // The last lead byte among the last three bytes, and what it announces.
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    uint8_t b = p[n - back];
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    return need > back ? n - back : n;
  }
  return n;
}
