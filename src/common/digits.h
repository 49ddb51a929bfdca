// The digits of a number as text, most significant first, for every line
// the system writes: the report's hexadecimal position, the run-time error
// line's status and location, the configuration's label numbers. Pure.
#pragma once

#include <stdint.h>

// Writes the digits of `value` in base 10 or 16 (upper-case letters) to
// out[0..n-1], at least `width` of them with leading zeros, and gives n (at
// most 10 for base 10, 8 for base 16).
inline uint8_t Digits(uint32_t value, uint8_t base, uint8_t width, uint8_t* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint8_t reversed[10];
  uint8_t n = 0;
  do {
    reversed[n++] = static_cast<uint8_t>(kDigits[value % base]);
    value /= base;
  } while (value != 0 || n < width);
  for (uint8_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

// The same in base 16, written straight from the number's nibbles (the
// report line's, once per occurrence): as many digits as its highest set
// bit asks for, one for 0, at least `width` (at most 8). `out` has room for
// 8 bytes: a 64-bit host writes all eight at once, and those after the
// digits are left as they fall.
inline uint8_t HexDigits(uint32_t value, uint8_t width, uint8_t* out) {
  uint8_t n = value == 0 ? 1 : static_cast<uint8_t>((35 - __builtin_clz(value)) / 4);
  if (n < width) n = width;
  if constexpr (sizeof(void*) >= 8) {
    // Nibble k into byte k, each byte then its digit: '0' + d, and 7 more
    // for the letters (d + 6 carries into bit 4 from d = 10 on).
    uint64_t x = value;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0Full;
    uint64_t letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    x += 0x3030303030303030ull + letters * 7;
    // The most significant of the n digits first in memory.
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
      x = __builtin_bswap64(x) >> (8 * (8 - n));
    } else {
      x <<= 8 * (8 - n);
    }
    __builtin_memcpy(out, &x, 8);
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    for (uint8_t i = n; i-- > 0;) {
      out[i] = static_cast<uint8_t>(kHex[value & 15]);
      value >>= 4;
    }
  }
  return n;
}
inline uint8_t DecimalDigits(uint32_t value, uint8_t width, uint8_t* out) {
  return Digits(value, 10, width, out);
}
