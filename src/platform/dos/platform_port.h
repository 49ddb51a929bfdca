// The DOS port's small types and constants (see platform/platform.h).
//
// The program is a tiny-model executable: its code, data and stack share one
// segment, and a near pointer is an offset in it. A block buffer is a DOS
// memory block of its own, outside that segment, so it is reached by its
// segment: through FS for a single byte, and by string moves with DS and ES
// switched for a copy. The compiler never uses FS, so loading it disturbs
// nothing.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

// A block buffer of the port: the segment of a memory block from INT 21h
// function 48h, whose offset 0 is the buffer's first byte. Segment 0 is a
// buffer that was never allocated.
struct BlockBuf {
  uint16_t seg;
  // The byte at offset `off` of the block. Not cached by the compiler: each
  // use reads the block, so a read after a block read sees the new bytes.
  uint8_t operator[](uint16_t off) const {
    uint8_t v;
    asm volatile(
        "movw %w[seg], %%fs\n\t"
        "movb %%fs:(%[off]), %[v]"
        : [v] "=q"(v)
        : [seg] "r"(seg), [off] "r"(static_cast<uint32_t>(off)));
    return v;
  }
  // The first offset from `from` on, below `to`, that holds `b`; `to` when
  // none does. REPNE SCASB: on a 386, 8 clocks a byte.
  uint16_t FindByte(uint16_t from, uint16_t to, uint8_t b) const {
    if (from >= to) return to;
    uint32_t di = from;
    uint32_t cx = static_cast<uint32_t>(to - from);
    bool found;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[seg], %%es\n\t"
        "repne scasb\n\t"
        "popw %%es"
        : "+D"(di), "+c"(cx), "=@ccz"(found)
        : [seg] "r"(seg), "a"(b)
        : "memory");
    return found ? static_cast<uint16_t>(di - 1) : to;
  }
  // The first offset from `from` on, below `to`, whose byte `set` (256
  // bytes, in the program's own segment) marks with a value other than 0
  // and whose two bytes, that one and the next, `two` marks (bit b0 | b1 << 8
  // of its 8 KiB, in the program's segment too); `to` when there is none.
  // The inner loop, LODSB, XLAT, TEST, LOOPZ, passes over the bytes that
  // begin no text (on a 386, 23 clocks a byte); each byte it stops at is
  // looked up with the next one (BT, 12 clocks), and the loop goes on where
  // no text begins with the two. At the last offset the byte after the
  // block is read, which lies in the buffer: a text of one byte allows any
  // byte after it, and a longer one cannot begin there.
  uint16_t FindInSet(uint16_t from, uint16_t to, const uint8_t* set, const uint8_t* two) const {
    if (from >= to) return to;
    uint32_t si = from;
    uint32_t cx = static_cast<uint32_t>(to - from);
    uint32_t di = reinterpret_cast<uintptr_t>(two);
    uint8_t found;
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[seg], %%ds\n"
        "1:\n\t"
        "lodsb\n\t"
        "xlatb %%es:(%%bx)\n\t"
        "testb %%al, %%al\n\t"
        "loopz 1b\n\t"
        "jz 3f\n\t"
        "movzwl -1(%%si), %%eax\n\t"
        "btl %%eax, %%es:(%%edi)\n\t"
        "jc 2f\n\t"
        "jcxz 3f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movb $1, %[found]\n\t"
        "jmp 4f\n"
        "3:\n\t"
        "movb $0, %[found]\n"
        "4:\n\t"
        "popw %%ds"
        : "+S"(si), "+c"(cx), [found] "=d"(found)
        : [seg] "r"(seg), "b"(set), "D"(di)
        : "eax", "cc", "memory");
    return found ? static_cast<uint16_t>(si - 1) : to;
  }
};

// Copies n bytes from src+srcOff to dst+dstOff (the ranges do not overlap).
inline void BlockCopy(BlockBuf dst, uint16_t dstOff, BlockBuf src, uint16_t srcOff, uint16_t n) {
  uint32_t d = dstOff;
  uint32_t s = srcOff;
  uint32_t c = n;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w[dseg], %%es\n\t"
      "movw %w[sseg], %%ds\n\t"
      "rep movsb\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+D"(d), "+S"(s), "+c"(c)
      : [dseg] "r"(dst.seg), [sseg] "r"(src.seg)
      : "memory");
}

// Copies n bytes of the system's own memory into dst+dstOff.
inline void BlockPut(BlockBuf dst, uint16_t dstOff, const uint8_t* src, uint16_t n) {
  uint32_t d = dstOff;
  uint32_t c = n;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[dseg], %%es\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+D"(d), "+S"(src), "+c"(c)
      : [dseg] "r"(dst.seg)
      : "memory");
}

// Names, paths, arguments and environment values: DOS holds none longer
// than 255 bytes.
using HostStr = ShortStr;
// The longest message the error line shows: one row of the text screen and
// a little of the next, after "Error: ".
constexpr uint8_t kFatalMessageCap = 79;

// A directory held whole: its full path with the drive letter, as the
// current-directory service gives it (at most 3 + 63 bytes). Empty: none.
struct DirMark {
  ShortStr path;
};

// "\" and ":" end a directory part, of at most 67 bytes; DOS names are 8.3,
// the extension's full stop included in its 4. PATH's entries are separated
// by ";", each taken as it stands, quotes included. "/?" alone asks for the
// usage text; there are no GNU-style options on DOS. The screen is the PC
// text screen, no stream of its own: the error line is the one line there.
constexpr HostRules kHostRules = {"\\:", 67, 8, 4, ";", false, false, nullptr, false, nullptr};
