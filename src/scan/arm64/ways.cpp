// The ways of a 64-bit ARM program: the scalar way, and the compares for 16
// lanes with NEON, which every 64-bit ARM processor has.
#include "scan/ways.h"

#include <arm_neon.h>

#include "scan/vector/vector.h"

#if !defined(__aarch64__)
#error "scan/arm64/ is built for 64-bit ARM only"
#endif

namespace {

namespace neon {
using V = uint8_t __attribute__((vector_size(16)));
using M = int8_t __attribute__((vector_size(16)));
// Bit i is set where lane i of the mask is: each lane keeps the bit of its
// place in its half, and each half's eight bytes are added up.
inline uint32_t LaneBits(M m) {
  const V place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t bits = reinterpret_cast<uint8x16_t>(reinterpret_cast<V>(m) & place);
  return static_cast<uint32_t>(vaddv_u8(vget_low_u8(bits))) |
         static_cast<uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8;
}
#include "scan/vector/compares.inc"
}  // namespace neon

constexpr VectorFinder kCompareNeon[kPairCount + 1] = QUENDRAL_COMPARES(neon);

}  // namespace

bool ScanWayAvailable(ScanWay way) { return way == ScanWay::kScalar || way == ScanWay::kNeon; }

ScanWay FastestScanWay() { return ScanWay::kNeon; }

void PrepareVectorPlan(const ReplaceTable& table, ScanPlan& plan) {
  PrepareCompares(table, plan.vector);
}

void FindMatchesByVector(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                         MatchList& list) {
  kCompareNeon[plan.vector.sets](src, chunkLen, plan, pos, list);
}
