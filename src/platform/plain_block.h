// A block buffer in plain memory, as the POSIX and the Windows ports have
// it (see platform/platform.h): its byte access is the pointer's own.
#pragma once

#include <stdint.h>

using BlockBuf = uint8_t*;

// Copies n bytes from src+srcOff to dst+dstOff (the ranges do not overlap).
inline void BlockCopy(BlockBuf dst, uint16_t dstOff, BlockBuf src, uint16_t srcOff, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src + srcOff, n);
}
// Copies n bytes of the system's own memory into dst+dstOff.
inline void BlockPut(BlockBuf dst, uint16_t dstOff, const uint8_t* src, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src, n);
}
