// A block buffer in plain memory, as the POSIX and the Windows ports have
// it (see platform/platform.h): its byte access is the pointer's own.
#pragma once

#include <stdint.h>

using BlockBuf = uint8_t*;

// Copies the first and the last sizeof(Word) of the n bytes at s to d, which
// together cover them all: sizeof(Word) <= n <= 2 * sizeof(Word).
template <typename Word>
inline void CopyEnds(uint8_t* d, const uint8_t* s, uint16_t n) {
  Word a;
  Word b;
  __builtin_memcpy(&a, s, sizeof a);
  __builtin_memcpy(&b, s + n - sizeof b, sizeof b);
  __builtin_memcpy(d, &a, sizeof a);
  __builtin_memcpy(d + n - sizeof b, &b, sizeof b);
}

// Copies n bytes from s to d (the ranges do not overlap). The runs of a
// dense source are short (the bytes between two occurrences, a NewText):
// up to 16 bytes go as two loads and two stores of a width that covers them,
// overlapping in the middle, instead of a call.
inline void CopyRun(uint8_t* d, const uint8_t* s, uint16_t n) {
  if (n > 16) {
    __builtin_memcpy(d, s, n);
  } else if (n >= 8) {
    CopyEnds<uint64_t>(d, s, n);
  } else if (n >= 4) {
    CopyEnds<uint32_t>(d, s, n);
  } else if (n != 0) {
    // 1 to 3 bytes: the first and the last (one byte for 1), and the
    // middle one of 3.
    uint8_t first = s[0];
    uint8_t last = s[n - 1];
    if (n == 3) d[1] = s[1];
    d[0] = first;
    d[n - 1] = last;
  }
}

// Copies n bytes from src+srcOff to dst+dstOff (the ranges do not overlap).
inline void BlockCopy(BlockBuf dst, uint16_t dstOff, BlockBuf src, uint16_t srcOff, uint16_t n) {
  CopyRun(dst + dstOff, src + srcOff, n);
}
// Copies n bytes of the system's own memory into dst+dstOff.
inline void BlockPut(BlockBuf dst, uint16_t dstOff, const uint8_t* src, uint16_t n) {
  CopyRun(dst + dstOff, src, n);
}
