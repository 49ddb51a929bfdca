// The block scan over plain memory, many positions at a time. Its results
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
// positions are tried one by one.
#include "engine/scan.h"

#if defined(__x86_64__)

namespace {

// The lane of the lowest-addressed set byte of an 8-lane word of a candidate
// mask (x86 is little-endian). REQUIRES: bits != 0.
inline uint16_t FirstLane(uint64_t bits) { return static_cast<uint16_t>(__builtin_ctzll(bits) / 8); }

inline uint64_t WithoutLane(uint64_t bits, uint16_t lane) {
  return bits & ~(uint64_t{0xFF} << (lane * 8));
}

// Tries the positions base + lane for the lanes of `bits` that are not zero,
// in increasing order.
inline bool TryLanes(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table,
                     uint16_t base, uint64_t bits, uint16_t& pos, uint8_t& pair) {
  while (bits != 0) {
    uint16_t lane = FirstLane(bits);
    uint16_t at = static_cast<uint16_t>(base + lane);
    if (PairAt(src, chunkLen, table, at, pair)) {
      pos = at;
      return true;
    }
    bits = WithoutLane(bits, lane);
  }
  return false;
}

// Tries the candidates of one vector of W lanes from position p on: the lanes
// whose byte in `mask` is not zero.
template <typename V>
[[gnu::always_inline]] inline bool TryVector(const uint8_t* src, uint16_t chunkLen,
                                             const ReplaceTable& table, uint16_t p, const V& mask,
                                             uint16_t& pos, uint8_t& pair) {
  constexpr int kWords = sizeof(V) / 8;
  uint64_t words[kWords];
  __builtin_memcpy(words, &mask, sizeof(V));
  uint64_t any = 0;
  for (int w = 0; w < kWords; ++w) any |= words[w];
  if (any == 0) return false;
  for (int w = 0; w < kWords; ++w) {
    if (TryLanes(src, chunkLen, table, static_cast<uint16_t>(p + 8 * w), words[w], pos, pair)) {
      return true;
    }
  }
  return false;
}

// The positions from p on, one by one, to the end of the block.
bool TryRest(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t p,
             uint16_t& pos, uint8_t& pair) {
  for (; p < chunkLen; ++p) {
    if (PairAt(src, chunkLen, table, p, pair)) {
      pos = p;
      return true;
    }
  }
  pos = chunkLen;
  return false;
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Mask16 = int8_t __attribute__((vector_size(16)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));
using Mask32 = int8_t __attribute__((vector_size(32)));
using Chars32 = char __attribute__((vector_size(32)));
using Words32 = uint16_t __attribute__((vector_size(32)));

// The compares over vectors of type V (mask type M), for N sets of leading
// bytes, so that the compares unroll. Inlined into each way's own function,
// whose target decides the instructions.
template <typename V, typename M, int N>
[[gnu::always_inline]] inline bool CompareScan(const uint8_t* src, uint16_t chunkLen,
                                               const ScanPlan& plan, uint16_t& pos,
                                               uint8_t& pair) {
  constexpr uint16_t kLanes = sizeof(V);
  V first[N];
  V second[N];
  M anySecond[N];
  V last[N];
  for (int i = 0; i < N; ++i) {
    first[i] = V{} + plan.first[i];
    second[i] = V{} + plan.second[i];
    anySecond[i] = M{} + static_cast<int8_t>(plan.anySecond[i]);
    last[i] = V{} + plan.last[i];
  }
  uint16_t p = pos;
  // Positions p..p+kLanes-1 need the bytes up to p+kLanes-1+reach.
  while (static_cast<uint32_t>(p) + kLanes + plan.reach <= chunkLen) {
    V here;
    V next;
    __builtin_memcpy(&here, src + p, kLanes);
    __builtin_memcpy(&next, src + p + 1, kLanes);
    M hit = M{};
    for (int i = 0; i < N; ++i) {
      V there;
      __builtin_memcpy(&there, src + p + plan.lastAt[i], kLanes);
      hit |= (here == first[i]) & ((next == second[i]) | anySecond[i]) & (there == last[i]);
    }
    if (TryVector(src, chunkLen, *plan.table, p, hit, pos, pair)) return true;
    p = static_cast<uint16_t>(p + kLanes);
  }
  return TryRest(src, chunkLen, *plan.table, p, pos, pair);
}

using Finder = bool (*)(const uint8_t*, uint16_t, const ScanPlan&, uint16_t&, uint8_t&);

template <int N>
bool CompareSse2(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                 uint8_t& pair) {
  return CompareScan<Bytes16, Mask16, N>(src, chunkLen, plan, pos, pair);
}

template <int N>
__attribute__((target("avx2"))) bool CompareAvx2(const uint8_t* src, uint16_t chunkLen,
                                                  const ScanPlan& plan, uint16_t& pos,
                                                  uint8_t& pair) {
  return CompareScan<Bytes32, Mask32, N>(src, chunkLen, plan, pos, pair);
}

constexpr Finder kCompareSse2[kPairCount + 1] = {
    nullptr,        CompareSse2<1>, CompareSse2<2>, CompareSse2<3>, CompareSse2<4>,  CompareSse2<5>,
    CompareSse2<6>, CompareSse2<7>, CompareSse2<8>, CompareSse2<9>, CompareSse2<10>,
};
constexpr Finder kCompareAvx2[kPairCount + 1] = {
    nullptr,        CompareAvx2<1>, CompareAvx2<2>, CompareAvx2<3>, CompareAvx2<4>,  CompareAvx2<5>,
    CompareAvx2<6>, CompareAvx2<7>, CompareAvx2<8>, CompareAvx2<9>, CompareAvx2<10>,
};

// The nibble masks over 32 positions at a time, looking at the first kBytes
// bytes of each position.
template <int kBytes>
__attribute__((target("avx2"))) bool NibbleAvx2(const uint8_t* src, uint16_t chunkLen,
                                                 const ScanPlan& plan, uint16_t& pos,
                                                 uint8_t& pair) {
  constexpr uint16_t kLanes = 32;
  Chars32 low[kBytes];
  Chars32 high[kBytes];
  for (int j = 0; j < kBytes; ++j) {
    __builtin_memcpy(&low[j], plan.low[j], kLanes);
    __builtin_memcpy(&high[j], plan.high[j], kLanes);
  }
  const Bytes32 nibble = Bytes32{} + 0x0F;
  uint16_t p = pos;
  while (static_cast<uint32_t>(p) + kLanes + (kBytes - 1) <= chunkLen) {
    Bytes32 buckets = Bytes32{} + 0xFF;
    for (int j = 0; j < kBytes; ++j) {
      Bytes32 v;
      __builtin_memcpy(&v, src + p + j, kLanes);
      Bytes32 lo = v & nibble;
      Bytes32 hi = reinterpret_cast<Bytes32>(reinterpret_cast<Words32>(v) >> 4) & nibble;
      buckets &= reinterpret_cast<Bytes32>(__builtin_ia32_pshufb256(low[j], reinterpret_cast<Chars32>(lo)));
      buckets &= reinterpret_cast<Bytes32>(__builtin_ia32_pshufb256(high[j], reinterpret_cast<Chars32>(hi)));
    }
    if (TryVector(src, chunkLen, *plan.table, p, buckets, pos, pair)) return true;
    p = static_cast<uint16_t>(p + kLanes);
  }
  return TryRest(src, chunkLen, *plan.table, p, pos, pair);
}

constexpr Finder kNibbleAvx2[4] = {nullptr, NibbleAvx2<1>, NibbleAvx2<2>, NibbleAvx2<3>};

// From this many distinct sets of leading bytes on, the nibble masks are
// cheaper than the compares.
constexpr uint8_t kNibblesFrom = 3;
constexpr uint8_t kBuckets = 8;
constexpr uint8_t kNibbleBytes = 3;

// The nibbles a bucket allows at each of the first bytes: bit n of low[j] for
// low nibble n at offset j, the same for high.
struct Bucket {
  uint16_t low[kNibbleBytes];
  uint16_t high[kNibbleBytes];
};

uint32_t Bits(uint16_t v) {
  uint32_t n = 0;
  for (; v != 0; v = static_cast<uint16_t>(v & (v - 1))) ++n;
  return n;
}

// How many byte strings of `bytes` bytes a bucket lets through.
uint32_t Accepted(const Bucket& b, uint8_t bytes) {
  uint32_t n = 1;
  for (uint8_t j = 0; j < bytes; ++j) {
    n *= Bits(b.low[j]) * Bits(b.high[j]);
  }
  return n;
}

Bucket Joined(const Bucket& a, const Bucket& b) {
  Bucket u;
  for (uint8_t j = 0; j < kNibbleBytes; ++j) {
    u.low[j] = static_cast<uint16_t>(a.low[j] | b.low[j]);
    u.high[j] = static_cast<uint16_t>(a.high[j] | b.high[j]);
  }
  return u;
}

// The nibble tables: one bucket per text in use, and while there are more
// than eight, the two whose union lets the fewest strings through are joined.
void PrepareNibbles(const ReplaceTable& table, ScanPlan& plan) {
  uint8_t bytes = 1;
  for (int16_t k = TopPair(table); k >= 0; --k) {
    uint8_t len = table.Pairs[k].OldText.len;
    if (len > bytes) bytes = len < kNibbleBytes ? len : kNibbleBytes;
  }
  Bucket buckets[kPairCount];
  uint8_t n = 0;
  for (int16_t k = TopPair(table); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    Bucket& b = buckets[n++];
    for (uint8_t j = 0; j < kNibbleBytes; ++j) {
      // Past a short text's end any byte will do.
      b.low[j] = j < old.len ? static_cast<uint16_t>(1u << (old.bytes[j] & 0x0F)) : 0xFFFF;
      b.high[j] = j < old.len ? static_cast<uint16_t>(1u << (old.bytes[j] >> 4)) : 0xFFFF;
    }
  }
  while (n > kBuckets) {
    uint8_t bestA = 0;
    uint8_t bestB = 1;
    uint32_t best = 0xFFFFFFFF;
    for (uint8_t a = 0; a < n; ++a) {
      for (uint8_t b = static_cast<uint8_t>(a + 1); b < n; ++b) {
        uint32_t c = Accepted(Joined(buckets[a], buckets[b]), bytes);
        if (c < best) {
          best = c;
          bestA = a;
          bestB = b;
        }
      }
    }
    buckets[bestA] = Joined(buckets[bestA], buckets[bestB]);
    buckets[bestB] = buckets[--n];
  }
  for (uint8_t j = 0; j < kNibbleBytes; ++j) {
    for (uint8_t nib = 0; nib < 16; ++nib) {
      uint8_t lo = 0;
      uint8_t hi = 0;
      for (uint8_t b = 0; b < n; ++b) {
        if (buckets[b].low[j] & (1u << nib)) lo = static_cast<uint8_t>(lo | (1u << b));
        if (buckets[b].high[j] & (1u << nib)) hi = static_cast<uint8_t>(hi | (1u << b));
      }
      plan.low[j][nib] = plan.low[j][nib + 16] = lo;
      plan.high[j][nib] = plan.high[j][nib + 16] = hi;
    }
  }
  plan.reach = static_cast<uint8_t>(bytes - 1);
}

// The sets of leading bytes of the non-empty OldTexts in use, each set once.
void PrepareCompares(const ReplaceTable& table, ScanPlan& plan) {
  plan.leads = 0;
  plan.reach = 1;  // the second byte is always loaded
  for (int16_t k = TopPair(table); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    uint8_t first = old.bytes[0];
    uint8_t any = old.len == 1 ? 0xFF : 0;
    uint8_t second = old.len > 1 ? old.bytes[1] : 0;
    uint8_t last = old.bytes[old.len - 1];
    uint8_t lastAt = static_cast<uint8_t>(old.len - 1);
    bool seen = false;
    for (uint8_t i = 0; i < plan.leads && !seen; ++i) {
      seen = plan.first[i] == first && plan.anySecond[i] == any && plan.second[i] == second &&
             plan.last[i] == last && plan.lastAt[i] == lastAt;
    }
    if (seen) continue;
    uint8_t i = plan.leads++;
    plan.first[i] = first;
    plan.anySecond[i] = any;
    plan.second[i] = second;
    plan.last[i] = last;
    plan.lastAt[i] = lastAt;
    if (lastAt > plan.reach) plan.reach = lastAt;
  }
}

// Registers a, b, c, d of the processor's identification for leaf `leaf`.
struct CpuIdRegs {
  uint32_t a, b, c, d;
};
CpuIdRegs CpuId(uint32_t leaf) {
  CpuIdRegs r;
  __asm__("cpuid" : "=a"(r.a), "=b"(r.b), "=c"(r.c), "=d"(r.d) : "a"(leaf), "c"(0));
  return r;
}

// AVX2 instructions, and an operating system that keeps the 256-bit
// registers across task switches.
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

}  // namespace

bool ScanUnitAvailable(ScanUnit unit) {
  switch (unit) {
    case ScanUnit::Plain:
    case ScanUnit::Sse2:
      return true;
    case ScanUnit::Avx2:
      return CpuHasAvx2();
  }
  return false;
}

void PrepareScan(const ReplaceTable& table, ScanUnit unit, ScanPlan& plan) {
  plan.table = &table;
  plan.unit = unit;
  PrepareCompares(table, plan);
  plan.nibbles = unit == ScanUnit::Avx2 && plan.leads >= kNibblesFrom;
  if (plan.nibbles) PrepareNibbles(table, plan);
}

bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair) {
  if (plan.leads == 0) {
    // No pair in use has an OldText: nothing can match.
    pos = chunkLen;
    return false;
  }
  switch (plan.unit) {
    case ScanUnit::Plain:
      break;
    case ScanUnit::Sse2:
      return kCompareSse2[plan.leads](src, chunkLen, plan, pos, pair);
    case ScanUnit::Avx2:
      if (plan.nibbles) return kNibbleAvx2[plan.reach + 1](src, chunkLen, plan, pos, pair);
      return kCompareAvx2[plan.leads](src, chunkLen, plan, pos, pair);
  }
  return FindNextMatch(src, chunkLen, *plan.table, pos, pair);
}

#else  // no vector ways: every plan scans one position at a time

bool ScanUnitAvailable(ScanUnit unit) { return unit == ScanUnit::Plain; }

void PrepareScan(const ReplaceTable& table, ScanUnit unit, ScanPlan& plan) {
  plan.table = &table;
  plan.unit = unit;
  plan.leads = 0;
  for (int16_t k = TopPair(table); k >= 0; --k) {
    if (table.Pairs[k].OldText.len != 0) ++plan.leads;
  }
}

bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair) {
  return FindNextMatch(src, chunkLen, *plan.table, pos, pair);
}

#endif

ScanUnit BestScanUnit() {
  if (ScanUnitAvailable(ScanUnit::Avx2)) return ScanUnit::Avx2;
  if (ScanUnitAvailable(ScanUnit::Sse2)) return ScanUnit::Sse2;
  return ScanUnit::Plain;
}

void PrepareScan(const ReplaceTable& table, ScanPlan& plan) {
  PrepareScan(table, BestScanUnit(), plan);
}
