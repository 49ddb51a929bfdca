// The nibble masks of the AVX2 way: each text in use is given one of eight
// buckets, and for each of the first (up to) three bytes of a position two
// tables of 16, one looked up by the byte's low nibble and one by its high
// nibble, give the buckets whose texts allow that nibble there.
#include "scan/x86/nibble_plan.h"

namespace {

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

}  // namespace

// The nibble tables: one bucket per text in use, and while there are more
// than eight, the two whose union lets the fewest strings through are joined.
void PrepareNibbles(const ReplaceTable& table, VectorPlan& plan) {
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
      plan.lowNibble[j][nib] = plan.lowNibble[j][nib + 16] = lo;
      plan.highNibble[j][nib] = plan.highNibble[j][nib + 16] = hi;
    }
  }
  plan.loadsPast = static_cast<uint8_t>(bytes - 1);
}
