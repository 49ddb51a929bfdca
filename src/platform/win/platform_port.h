// The Windows port's small types and constants (see platform/platform.h).
#pragma once

#include <stdint.h>

// A block buffer is plain process memory.
using BlockBuf = uint8_t*;

// Copies n bytes from src+srcOff to dst+dstOff (the ranges do not overlap).
inline void BlockCopy(BlockBuf dst, uint16_t dstOff, BlockBuf src, uint16_t srcOff, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src + srcOff, n);
}
// Copies n bytes of the system's own memory into dst+dstOff.
inline void BlockPut(BlockBuf dst, uint16_t dstOff, const uint8_t* src, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src, n);
}

// Directory separators of a file argument, the longest directory part kept
// of one, and the separator of PATH entries. Windows accepts "/" beside "\"
// and holds paths longer than DOS's 64 characters.
constexpr char kDirSeparators[] = "\\:/";
constexpr uint8_t kDirPartLimit = 255;
constexpr char kPathSeparators[] = ";";
