// The Windows port's small types and constants (see platform/platform.h).
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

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

// A directory held whole: its full path with the drive letter, as Windows
// gives the current directory (its limit is the path limit of Windows, far
// beyond a ShortStr). Empty: none.
constexpr uint16_t kDirMarkCap = 1024;
struct DirMark {
  char path[kDirMarkCap] = {};
};

// Directory separators of a file argument, the longest directory part kept
// of one, and the separator of PATH entries. Windows accepts "/" beside "\"
// and holds paths longer than DOS's 64 characters.
constexpr char kDirSeparators[] = "\\:/";
constexpr uint8_t kDirPartLimit = 255;
// The longest name part and extension part kept of a file argument: Windows
// holds long names, so they are kept whole (the 8.3 cut is DOS's own).
constexpr uint8_t kNamePartLimit = 255;
constexpr uint8_t kExtPartLimit = 255;
constexpr char kPathSeparators[] = ";";

// "/?" alone asks for the usage text, as Windows' own commands have it; a
// batch file's "-h" stays a file name, as on DOS.
constexpr bool kGnuOptions = false;
