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
// Bit i is set where lane i of the four masks of a step is: each lane
// keeps the bit of its place in its group of eight, and three rounds of
// pairwise adds sum each group into one byte, the groups in order.
inline uint64_t StepBits(const M* m) {
  const V place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t b0 = reinterpret_cast<uint8x16_t>(reinterpret_cast<V>(m[0]) & place);
  uint8x16_t b1 = reinterpret_cast<uint8x16_t>(reinterpret_cast<V>(m[1]) & place);
  uint8x16_t b2 = reinterpret_cast<uint8x16_t>(reinterpret_cast<V>(m[2]) & place);
  uint8x16_t b3 = reinterpret_cast<uint8x16_t>(reinterpret_cast<V>(m[3]) & place);
  uint8x16_t s = vpaddq_u8(vpaddq_u8(b0, b1), vpaddq_u8(b2, b3));
  s = vpaddq_u8(s, s);
  return vgetq_lane_u64(vreinterpretq_u64_u8(s), 0);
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
