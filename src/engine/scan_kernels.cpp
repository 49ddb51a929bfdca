// The kernels of the block scan over plain memory, many positions at a time. Its results
// are those of the generic scan in engine/scan.h: a filter passes only over
// positions at which no OldText in use can begin, and every other position
// is tried in full, in increasing order, with the pairs from NumUseStr down.
//
// Two filters, both made once per run by PrepareScan:
//  - compares: a position is a candidate when its first, second and last
//    bytes equal those of some text in use (the last byte of a word varies
//    far more than its second). Cheap for one or two distinct texts, and its
//    cost grows with each.
//  - nibble masks (AVX2): each text in use is given one of eight buckets,
//    and for each of the first (up to) three bytes of a position two 16-entry
//    tables, one looked up by the byte's low nibble and one by its high
//    nibble, give the buckets whose texts allow that nibble there. A position
//    is a candidate when some bucket is allowed by all six lookups; the cost
//    is the same for one text as for ten.
// Near the end of the block, where a filter's loads would pass it, the
// positions are tried one by one. The compares are written with the
// compiler's vectors, so one text serves SSE2, AVX2 and NEON; only the step
// that turns a compare into one bit per lane is each instruction set's own.
//
// The plain way, on every host, passes over the positions at which no text
// in use can begin with the plan's tables of first bytes and of two bytes,
// a machine word at a time where one byte begins every text, and tries at
// the others only the pairs whose text begins with that byte.
#include "engine/scan.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace {

// The plain way reads plain memory a machine word at a time.
using Word = size_t;
constexpr Word kOnes = static_cast<Word>(-1) / 255;  // 0x0101...01
constexpr Word kLow7 = kOnes * 0x7F;
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The first byte from `at` on, below `end`, that is `b`; `end` when there is
// none. A word at a time: the bytes of `x` that are 0 get their top bit set,
// each on its own (no borrow passes from one byte to the next), so the
// first in memory is the lowest one on a little-endian machine and the
// highest on a big-endian one.
const uint8_t* FindByteWords(const uint8_t* at, const uint8_t* end, uint8_t b) {
  // Byte by byte up to a word's boundary, so that every word is loaded
  // whole on every processor, also one that loads no word across one.
  for (; at < end && reinterpret_cast<uintptr_t>(at) % sizeof(Word) != 0; ++at) {
    if (*at == b) return at;
  }
  const Word pattern = kOnes * b;
  for (; end - at >= static_cast<ptrdiff_t>(sizeof(Word)); at += sizeof(Word)) {
    Word w;
    __builtin_memcpy(&w, __builtin_assume_aligned(at, sizeof(Word)), sizeof w);
    Word x = w ^ pattern;
    Word zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (zeros != 0) {
      unsigned long long wide = zeros;
      int bit = kLittleEndian ? __builtin_ctzll(wide)
                              : __builtin_clzll(wide) - (64 - 8 * static_cast<int>(sizeof(Word)));
      return at + bit / 8;
    }
  }
  while (at < end && *at != b) ++at;
  return at;
}

// The first byte from `at` on, below `end`, that `set` marks; `end` when
// there is none.
const uint8_t* FindInSetBytes(const uint8_t* at, const uint8_t* end, const uint8_t* set) {
  // Four bytes a step: one test of the end for four lookups.
  for (; end - at >= 4; at += 4) {
    if (set[at[0]] != 0) return at;
    if (set[at[1]] != 0) return at + 1;
    if (set[at[2]] != 0) return at + 2;
    if (set[at[3]] != 0) return at + 3;
  }
  while (at < end && set[*at] == 0) ++at;
  return at;
}

// The plain way over plain memory: the plan's tables of first bytes and of
// two bytes, as SkipToLead reads them (FindInTables), found a word or eight
// bytes at a time; at every position they let through, the pairs whose text
// begins with its byte are tried in full, from the highest index down.
bool SkipScan(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
              uint8_t& pair) {
  if (plan.leads != 0) {
    const uint8_t* const end = src + chunkLen;
    for (const uint8_t* at = src + pos;; ++at) {
      at = plan.oneLead ? FindByteWords(at, end, plan.lead) : FindInSetBytes(at, end, plan.starts);
      if (at == end) break;
      if (at + 1 < end) {
        unsigned v = at[0] | static_cast<unsigned>(at[1]) << 8;
        if (((plan.twoBytes[v >> 3] >> (v & 7)) & 1) == 0) continue;
      }
      uint16_t p = static_cast<uint16_t>(at - src);
      if (TryPairs(src, chunkLen, *plan.table, p, plan.startPairs[*at], pair)) {
        pos = p;
        return true;
      }
    }
  }
  pos = chunkLen;
  return false;
}

}  // namespace

#if defined(QUENDRAL_VECTOR_SCAN)

namespace {

// Tries the positions base + i for the set bits i of `bits`, in increasing
// order.
inline bool TryBits(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t base,
                    uint64_t bits, uint16_t& pos, uint8_t& pair) {
  while (bits != 0) {
    uint16_t at = static_cast<uint16_t>(base + __builtin_ctzll(bits));
    if (PairAt(src, chunkLen, table, at, pair)) {
      pos = at;
      return true;
    }
    bits &= bits - 1;
  }
  return false;
}

#if defined(QUENDRAL_X86_SCAN)
// Tries the positions base + i for the set bits i of `bits`, in increasing
// order, each with the pairs of the buckets that let it through
// (buckets[i]): no other pair can match there. Those pairs are tried from
// the highest index down, as everywhere.
bool TryBuckets(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t base,
                uint64_t bits, const uint8_t* buckets, uint16_t& pos, uint8_t& pair) {
  const ReplaceTable& table = *plan.table;
  while (bits != 0) {
    unsigned lane = static_cast<unsigned>(__builtin_ctzll(bits));
    uint16_t at = static_cast<uint16_t>(base + lane);
    uint16_t pairs = 0;
    for (uint8_t b = buckets[lane]; b != 0; b = static_cast<uint8_t>(b & (b - 1))) {
      pairs = static_cast<uint16_t>(pairs | plan.bucketPairs[__builtin_ctz(b)]);
    }
    if (TryPairs(src, chunkLen, table, at, pairs, pair)) {
      pos = at;
      return true;
    }
    bits &= bits - 1;
  }
  return false;
}
#endif

// The positions from p on, one by one, to the end of the block: the generic
// scan.
bool TryRest(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t p,
             uint16_t& pos, uint8_t& pair) {
  pos = p;
  return FindNextMatch(src, chunkLen, table, pos, pair);
}

using Finder = bool (*)(const uint8_t*, uint16_t, const ScanPlan&, uint16_t&, uint8_t&);

// The compares of one instruction set, for 1 to kPairCount sets of leading
// bytes (none for 0).
#define QUENDRAL_COMPARES(ns)                                                                \
  {                                                                                          \
    nullptr, ns::CompareScan<1>, ns::CompareScan<2>, ns::CompareScan<3>, ns::CompareScan<4>, \
        ns::CompareScan<5>, ns::CompareScan<6>, ns::CompareScan<7>, ns::CompareScan<8>,      \
        ns::CompareScan<9>, ns::CompareScan<10>                                              \
  }

#if defined(QUENDRAL_X86_SCAN)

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
#include "engine/scan_compare.inc"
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
#include "engine/scan_compare.inc"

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
bool NibbleScan(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                uint8_t& pair) {
  constexpr uint16_t kLanes = 32;
  Chars low[kBytes];
  Chars high[kBytes];
  for (int j = 0; j < kBytes; ++j) {
    __builtin_memcpy(&low[j], plan.low[j], kLanes);
    __builtin_memcpy(&high[j], plan.high[j], kLanes);
  }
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
      if (TryBuckets(src, chunkLen, plan, p, bits, buckets, pos, pair)) return true;
    }
    p = static_cast<uint16_t>(p + 2 * kLanes);
  }
  return TryRest(src, chunkLen, *plan.table, p, pos, pair);
}
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

constexpr Finder kCompareSse2[kPairCount + 1] = QUENDRAL_COMPARES(sse2);
constexpr Finder kCompareAvx2[kPairCount + 1] = QUENDRAL_COMPARES(avx2);
constexpr Finder kNibbleAvx2[4] = {nullptr, avx2::NibbleScan<1>, avx2::NibbleScan<2>,
                                   avx2::NibbleScan<3>};

#endif  // QUENDRAL_X86_SCAN

#if defined(__aarch64__)

// The compares for 16 lanes with NEON, which every 64-bit ARM processor has.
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
#include "engine/scan_compare.inc"
}  // namespace neon

constexpr Finder kCompareNeon[kPairCount + 1] = QUENDRAL_COMPARES(neon);

#endif  // __aarch64__

}  // namespace

bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair) {
  if (plan.leads == 0) {
    // No pair in use has an OldText: nothing can match.
    pos = chunkLen;
    return false;
  }
  switch (plan.unit) {
    case ScanUnit::kPlain:
      break;
#if defined(QUENDRAL_X86_SCAN)
    case ScanUnit::kSse2:
      return kCompareSse2[plan.leads](src, chunkLen, plan, pos, pair);
    case ScanUnit::kAvx2:
      if (plan.nibbles) return kNibbleAvx2[plan.reach + 1](src, chunkLen, plan, pos, pair);
      return kCompareAvx2[plan.leads](src, chunkLen, plan, pos, pair);
#endif
#if defined(__aarch64__)
    case ScanUnit::kNeon:
      return kCompareNeon[plan.leads](src, chunkLen, plan, pos, pair);
#endif
    default:
      break;
  }
  return SkipScan(src, chunkLen, plan, pos, pair);
}

#else  // no vector ways: every plan passes over the bytes that begin no text

bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair) {
  return SkipScan(src, chunkLen, plan, pos, pair);
}

#endif
