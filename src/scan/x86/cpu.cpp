#include "scan/x86/cpu.h"

#include <stdint.h>

#if !defined(__x86_64__) && !defined(__i386__)
#error "scan/x86/ is built for x86 only"
#endif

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
  return Sse2FromCpuId(CpuId(1).d);
#endif
}

bool CpuHasAvx2() {
  uint32_t maxLeaf = CpuId(0).a;
  CpuIdRegs one = CpuId(1);
  // xgetbv exists only where OSXSAVE says so.
  constexpr uint32_t kOsXsave = 1u << 27;
  if (maxLeaf < 7 || (one.c & kOsXsave) == 0) return false;
  uint32_t lo;
  uint32_t hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return Avx2FromCpuId(maxLeaf, one.c, lo, CpuId(7).b);
}
