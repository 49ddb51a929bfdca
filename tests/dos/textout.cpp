/*
 * Builds text, numbers and escaped bytes in small stack buffers and hands each finished run to
 * PutBytes, which alone calls DosWrite and drops the count it reports.
 */
#include "textout.h"

#include "dosio.h"

namespace {
const char hexDigits[] = "0123456789ABCDEF";
}

uint16_t TextLength(const char* asciz) {
  uint16_t n = 0;
  while (asciz[n] != '\0') ++n;
  return n;
}

void PutBytes(uint16_t handle, const void* bytes, uint16_t count) {
  uint16_t done;
  // DOS takes a 40h write of zero bytes as an order to cut or extend the file at its position, so
  // none is made.
  if (count != 0) DosWrite(handle, bytes, count, &done);
}

void PutText(uint16_t handle, const char* asciz) { PutBytes(handle, asciz, TextLength(asciz)); }

void PutNewLine(uint16_t handle) { PutBytes(handle, "\r\n", 2); }

void PutDec(uint16_t handle, uint32_t value) {
  // Filled from the end; 4294967295, the largest value, takes all ten.
  char buf[10];
  uint8_t n = sizeof buf;
  do {
    buf[--n] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  PutBytes(handle, buf + n, static_cast<uint16_t>(sizeof buf - n));
}

void PutHex(uint16_t handle, uint32_t value, uint8_t digits) {
  char buf[8];
  if (digits > 8) digits = 8;
  for (uint8_t i = digits; i != 0; --i) {
    buf[i - 1] = hexDigits[value & 15];
    value >>= 4;
  }
  PutBytes(handle, buf, digits);
}

void PutEscaped(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  char buf[64];
  uint16_t n = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    // An escape takes four bytes: at n = 60 it still fits, from 61 on the buffer goes out first.
    if (n > sizeof buf - 4) {
      PutBytes(handle, buf, n);
      n = 0;
    }
    if (b >= 0x20 && b <= 0x7E && b != '\\') {
      buf[n++] = static_cast<char>(b);
    } else {
      buf[n++] = '\\';
      buf[n++] = 'x';
      buf[n++] = hexDigits[b >> 4];
      buf[n++] = hexDigits[b & 15];
    }
  }
  PutBytes(handle, buf, n);
}
