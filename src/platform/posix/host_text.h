// How the Linux program shows the bytes of its error line, on a terminal and
// in a log alike: as the host holds them where they spell UTF-8 text, and
// escaped ("\x1b") where they would act as a control or show as another
// character. A "\", which a name on Linux may hold, is escaped too ("\x5c"),
// so that an escape is never mistaken for a name's bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The length of the character that the bytes at p (n of them) begin, where
// it is one to show as it is: 1 for printable ASCII (32 to 126) but "\";
// 2 to 4 for the shortest UTF-8 form of a code point that is neither a C1
// control (U+0080 to U+009F), a surrogate nor past U+10FFFF. 0 where they
// begin no such character: "\", which begins every escape, a control byte
// or DEL, a byte that begins no sequence, a sequence cut short or overlong.
inline size_t ShownCharLength(const uint8_t* p, size_t n) {
  if (n == 0) return 0;
  uint8_t b = p[0];
  if (b < 0x80) return b >= 0x20 && b < 0x7F && b != '\\' ? 1 : 0;
  size_t len;
  uint32_t cp;
  uint32_t least;
  if ((b & 0xE0) == 0xC0) {
    len = 2, cp = b & 0x1Fu, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, cp = b & 0x0Fu, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, cp = b & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp <= 0x9F) return 0;  // C1 controls
  return len;
}

// The escape that shows byte b: "\x" and two lower-case hexadecimal digits,
// written to out (4 bytes).
inline void ByteEscape(uint8_t b, char out[4]) {
  const char* digits = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = digits[b >> 4];
  out[3] = digits[b & 15];
}

// The n bytes at p as they are shown, handed to put(bytes, count) piece by
// piece: a character as it is, or the escape of a byte (at most four bytes
// for each byte of p).
template <typename Put>
void ShowBytes(const uint8_t* p, size_t n, Put put) {
  for (size_t i = 0; i < n;) {
    size_t k = ShownCharLength(p + i, n - i);
    if (k == 0) {
      char escape[4];
      ByteEscape(p[i], escape);
      put(escape, 4);
      ++i;
    } else {
      put(reinterpret_cast<const char*>(p + i), k);
      i += k;
    }
  }
}
