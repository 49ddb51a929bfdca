// The POSIX port's small types and constants (see platform/platform.h).
#pragma once

#include <stdint.h>

// A block buffer is plain host memory.
using BlockBuf = uint8_t*;

// Copies n bytes from src+srcOff to dst+dstOff (the ranges do not overlap).
inline void BlockCopy(BlockBuf dst, uint16_t dstOff, BlockBuf src, uint16_t srcOff, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src + srcOff, n);
}
// Copies n bytes of the system's own memory into dst+dstOff.
inline void BlockPut(BlockBuf dst, uint16_t dstOff, const uint8_t* src, uint16_t n) {
  __builtin_memcpy(dst + dstOff, src, n);
}

// A directory held whole: an open descriptor of it (-1: none), made current
// again with fchdir, so its depth never matters.
struct DirMark {
  int fd = -1;
};

// Directory separators of a file argument, the longest directory part kept
// of one, and the separators of PATH entries. A POSIX host writes "/" and
// ":", and the DOS forms work too.
constexpr char kDirSeparators[] = "\\:/";
constexpr uint8_t kDirPartLimit = 255;
// The longest name part and extension part kept of a file argument: a host
// name is kept whole (its own limit is 255 bytes).
constexpr uint8_t kNamePartLimit = 255;
constexpr uint8_t kExtPartLimit = 255;
constexpr char kPathSeparators[] = ";:";

// Besides "/?", the host's users ask for the usage text with -h or --help and
// for the version with --version (the GNU convention), as the only argument.
constexpr bool kGnuOptions = true;
