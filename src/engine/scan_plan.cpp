// The scan plan: made once per run from the pairs in use (PrepareScan), for
// the way the block is scanned: the bytes that begin a text (for block
// buffers that are not plain memory), the compares of the leading bytes, the
// nibble masks (see engine/scan_kernels.cpp).
#include "engine/cpu.h"
#include "engine/scan.h"

namespace {

// The bytes and the pairs of bytes that begin the non-empty OldTexts in use,
// for the plain way and the scan of block buffers that are not plain memory.
void PrepareStarts(const ReplaceTable& table, ScanPlan& plan) {
  __builtin_memset(plan.starts, 0, sizeof plan.starts);
  __builtin_memset(plan.startPairs, 0, sizeof plan.startPairs);
  __builtin_memset(plan.twoBytes, 0, sizeof plan.twoBytes);
  uint8_t kinds = 0;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    uint8_t b = old.bytes[0];
    // Its first two bytes; a text of one byte may be followed by any.
    uint16_t from = old.len == 1 ? 0 : old.bytes[1];
    uint16_t to = old.len == 1 ? 255 : old.bytes[1];
    for (uint16_t b1 = from; b1 <= to; ++b1) {
      uint16_t v = static_cast<uint16_t>(b | b1 << 8);
      plan.twoBytes[v >> 3] = static_cast<uint8_t>(plan.twoBytes[v >> 3] | (1u << (v & 7)));
    }
    if (plan.starts[b] == 0) {
      plan.starts[b] = 1;
      plan.lead = b;
      ++kinds;
    }
    plan.startPairs[b] = static_cast<uint16_t>(plan.startPairs[b] | (1u << k));
  }
  plan.oneLead = kinds == 1;
}

#if defined(QUENDRAL_VECTOR_SCAN)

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
  uint16_t pairs;  // bit k for pair k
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
  u.pairs = static_cast<uint16_t>(a.pairs | b.pairs);
  return u;
}

// The nibble tables: one bucket per text in use, and while there are more
// than eight, the two whose union lets the fewest strings through are joined.
void PrepareNibbles(const ReplaceTable& table, ScanPlan& plan) {
  uint8_t bytes = 1;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    uint8_t len = table.Pairs[k].OldText.len;
    if (len > bytes) bytes = len < kNibbleBytes ? len : kNibbleBytes;
  }
  Bucket buckets[kPairCount];
  uint8_t n = 0;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    Bucket& b = buckets[n++];
    b.pairs = static_cast<uint16_t>(1u << k);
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
  for (uint8_t b = 0; b < kBuckets; ++b) plan.bucketPairs[b] = b < n ? buckets[b].pairs : 0;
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
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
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

#endif

// The fastest way this machine has.
ScanUnit BestScanUnit() {
  if (ScanUnitAvailable(ScanUnit::kNeon)) return ScanUnit::kNeon;
  if (ScanUnitAvailable(ScanUnit::kAvx2)) return ScanUnit::kAvx2;
  if (ScanUnitAvailable(ScanUnit::kSse2)) return ScanUnit::kSse2;
  return ScanUnit::kPlain;
}

}  // namespace

bool ScanUnitAvailable(ScanUnit unit) {
  switch (unit) {
    case ScanUnit::kPlain:
      return true;
    case ScanUnit::kSse2:
      return CpuHasSse2();
    case ScanUnit::kAvx2:
      return CpuHasAvx2();
    case ScanUnit::kNeon:
#if defined(__aarch64__)
      return true;
#else
      return false;
#endif
  }
  return false;
}

#if defined(QUENDRAL_VECTOR_SCAN)

void PrepareScan(const ReplaceTable& table, ScanUnit unit, ScanPlan& plan) {
  plan.table = &table;
  plan.unit = unit;
  PrepareStarts(table, plan);
  PrepareCompares(table, plan);
  plan.nibbles = unit == ScanUnit::kAvx2 && plan.leads >= kNibblesFrom;
  if (plan.nibbles) PrepareNibbles(table, plan);
}

#else  // no vector ways: every plan scans one position at a time

void PrepareScan(const ReplaceTable& table, ScanUnit unit, ScanPlan& plan) {
  plan.table = &table;
  plan.unit = unit;
  PrepareStarts(table, plan);
  plan.leads = 0;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    if (table.Pairs[k].OldText.len != 0) ++plan.leads;
  }
}

#endif

void PrepareScan(const ReplaceTable& table, ScanPlan& plan) {
  PrepareScan(table, BestScanUnit(), plan);
}
