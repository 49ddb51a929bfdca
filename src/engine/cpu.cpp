#include "engine/cpu.h"

#include <stdint.h>

#include "engine/scan.h"

#if defined(QUENDRAL_X86_SCAN)

namespace {

// Registers a, b, c, d of the processor's identification for leaf `leaf`.
struct CpuIdRegs {
  uint32_t a, b, c, d;
};
CpuIdRegs CpuId(uint32_t leaf) {
  CpuIdRegs r;
  __asm__("cpuid" : "=a"(r.a), "=b"(r.b), "=c"(r.c), "=d"(r.d) : "a"(leaf), "c"(0));
  return r;
}

}  // namespace

// An operating system that runs a 32-bit program on a processor with SSE2
// (Linux, Windows) keeps its registers.
bool CpuHasSse2() {
#if defined(__x86_64__)
  return true;
#else
  constexpr uint32_t kSse2 = 1u << 26;
  return (CpuId(1).d & kSse2) != 0;
#endif
}

bool CpuHasAvx2() {
  if (CpuId(0).a < 7) return false;
  CpuIdRegs one = CpuId(1);
  constexpr uint32_t kOsXsave = 1u << 27;
  constexpr uint32_t kAvx = 1u << 28;
  if ((one.c & kOsXsave) == 0 || (one.c & kAvx) == 0) return false;
  uint32_t lo;
  uint32_t hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  constexpr uint32_t kSseAndAvxState = 0x6;
  if ((lo & kSseAndAvxState) != kSseAndAvxState) return false;
  constexpr uint32_t kAvx2 = 1u << 5;
  return (CpuId(7).b & kAvx2) != 0;
}

#else

bool CpuHasSse2() { return false; }
bool CpuHasAvx2() { return false; }

#endif
