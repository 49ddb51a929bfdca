// The ways of an x86 program (Linux on x86-64 and i386, both Windows
// programs): the scalar way, and the compares for 16 lanes (SSE2) and for 32
// (AVX2), with the nibble masks of AVX2 where three sets of leading bytes
// or more make the compares dear. The processor is asked once which it has
// (scan/x86/cpu.cpp).
//
// The nibble masks (scan/x86/nibble_plan.cpp): a position is a candidate
// when some bucket is allowed by all six lookups of its first three bytes'
// nibbles; the cost is the same for one text as for ten. Only the step that
// turns a compare into one bit per lane is each instruction set's own.
#include "scan/ways.h"

#include "scan/vector/vector.h"
#include "scan/x86/cpu.h"
#include "scan/x86/nibble_plan.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "scan/x86/ is built for x86 only"
#endif

namespace {

// Tries the positions base + i for the set bits i of `bits`, in increasing
// order from list.next on, each with the pairs of the buckets that let it
// through (buckets[i]): no other pair can match there. Those pairs are tried
// from the highest index down, as everywhere; each occurrence goes to the
// list. True when the list is full.
bool TryBuckets(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t base,
                uint64_t bits, const uint8_t* buckets, MatchList& list) {
  const ReplaceTable& table = *plan.table;
  while (bits != 0) {
    unsigned lane = static_cast<unsigned>(__builtin_ctzll(bits));
    uint16_t at = static_cast<uint16_t>(base + lane);
    bits &= bits - 1;
    if (at < list.next) continue;
    uint16_t pairs = 0;
    for (uint8_t b = buckets[lane]; b != 0; b = static_cast<uint8_t>(b & (b - 1))) {
      pairs = static_cast<uint16_t>(pairs | plan.vector.bucketPairs[__builtin_ctz(b)]);
    }
    uint8_t pair = 0;
    if (TryPairs(src, chunkLen, table, at, pairs, pair) && AddMatch(list, table, at, pair)) {
      return true;
    }
  }
  return false;
}

// The compares for 16 lanes, with the instructions every x86-64 has; a
// 32-bit build compiles them for SSE2 and calls them only where the
// processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif
namespace sse2 {
using V = uint8_t __attribute__((vector_size(16)));
using M = int8_t __attribute__((vector_size(16)));
using Chars = char __attribute__((vector_size(16)));
// Bit i is set where lane i of the mask is.
inline uint32_t LaneBits(M m) {
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars>(m)));
}
inline uint64_t StepBits(const M* m) {
  return static_cast<uint64_t>(LaneBits(m[0])) | static_cast<uint64_t>(LaneBits(m[1])) << 16 |
         static_cast<uint64_t>(LaneBits(m[2])) << 32 | static_cast<uint64_t>(LaneBits(m[3])) << 48;
}
#include "scan/vector/compares.inc"
}  // namespace sse2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Everything from here to the matching pop is compiled for AVX2, and only
// called where the processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using V = uint8_t __attribute__((vector_size(32)));
using M = int8_t __attribute__((vector_size(32)));
using Chars = char __attribute__((vector_size(32)));
using Words = uint16_t __attribute__((vector_size(32)));
inline uint32_t LaneBits(M m) {
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb256(reinterpret_cast<Chars>(m)));
}
inline uint64_t StepBits(const M* m) {
  return static_cast<uint64_t>(LaneBits(m[0])) | static_cast<uint64_t>(LaneBits(m[1])) << 32;
}
#include "scan/vector/compares.inc"

// The buckets allowed by both nibbles of every byte of `v`, for one offset's
// two tables.
inline V Allowed(V v, Chars low, Chars high) {
  const V nibble = V{} + 0x0F;
  V lo = v & nibble;
  V hi = reinterpret_cast<V>(reinterpret_cast<Words>(v) >> 4) & nibble;
  return reinterpret_cast<V>(__builtin_ia32_pshufb256(low, reinterpret_cast<Chars>(lo))) &
         reinterpret_cast<V>(__builtin_ia32_pshufb256(high, reinterpret_cast<Chars>(hi)));
}

// The nibble masks over 64 positions at a time, looking at the first kBytes
// bytes of each position.
template <int kBytes>
void NibbleScan(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                MatchList& list) {
  constexpr uint16_t kLanes = 32;
  Chars low[kBytes];
  Chars high[kBytes];
  for (int j = 0; j < kBytes; ++j) {
    __builtin_memcpy(&low[j], plan.vector.lowNibble[j], kLanes);
    __builtin_memcpy(&high[j], plan.vector.highNibble[j], kLanes);
  }
  list.count = 0;
  list.next = pos;
  uint16_t p = pos;
  while (static_cast<uint32_t>(p) + 2 * kLanes + (kBytes - 1) <= chunkLen) {
    V first = V{} + 0xFF;
    V second = V{} + 0xFF;
    for (int j = 0; j < kBytes; ++j) {
      V a;
      V b;
      __builtin_memcpy(&a, src + p + j, kLanes);
      __builtin_memcpy(&b, src + p + kLanes + j, kLanes);
      first &= Allowed(a, low[j], high[j]);
      second &= Allowed(b, low[j], high[j]);
    }
    V none = V{};
    uint64_t bits = ~(static_cast<uint64_t>(LaneBits(first == none)) |
                      static_cast<uint64_t>(LaneBits(second == none)) << 32);
    if (bits != 0) {
      uint8_t buckets[2 * kLanes];
      __builtin_memcpy(buckets, &first, kLanes);
      __builtin_memcpy(buckets + kLanes, &second, kLanes);
      if (TryBuckets(src, chunkLen, plan, p, bits, buckets, list)) return;
    }
    p = NextWindow(p, 2 * kLanes, list);
  }
  TryRest(src, chunkLen, *plan.table, p, list);
}
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

constexpr VectorFinder kCompareSse2[kPairCount + 1] = QUENDRAL_COMPARES(sse2);
constexpr VectorFinder kCompareAvx2[kPairCount + 1] = QUENDRAL_COMPARES(avx2);
constexpr VectorFinder kNibbleAvx2[4] = {nullptr, avx2::NibbleScan<1>, avx2::NibbleScan<2>,
                                         avx2::NibbleScan<3>};

}  // namespace

bool ScanWayAvailable(ScanWay way) {
  switch (way) {
    case ScanWay::kScalar:
      return true;
    case ScanWay::kSse2:
      return CpuHasSse2();
    case ScanWay::kAvx2:
      return CpuHasAvx2();
    case ScanWay::kNeon:
      return false;
  }
  return false;
}

ScanWay FastestScanWay() {
  if (CpuHasAvx2()) return ScanWay::kAvx2;
  if (CpuHasSse2()) return ScanWay::kSse2;
  return ScanWay::kScalar;
}

void PrepareVectorPlan(const ReplaceTable& table, ScanPlan& plan) {
  PrepareCompares(table, plan.vector);
  plan.vector.byNibbles = plan.way == ScanWay::kAvx2 && plan.vector.sets >= kNibblesFrom;
  if (plan.vector.byNibbles) PrepareNibbles(table, plan.vector);
}

void FindMatchesByVector(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                         MatchList& list) {
  const VectorPlan& vp = plan.vector;
  VectorFinder find = plan.way == ScanWay::kSse2 ? kCompareSse2[vp.sets]
                      : vp.byNibbles             ? kNibbleAvx2[vp.loadsPast + 1]
                                                 : kCompareAvx2[vp.sets];
  find(src, chunkLen, plan, pos, list);
}
