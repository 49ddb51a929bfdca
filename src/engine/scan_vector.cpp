// The block scan over plain memory, sixteen positions at a time. Its results
// are those of the generic scan in engine/scan.h: the vector compares only
// pass over positions at which no pair in use can match, because the first,
// the second or the last byte of every OldText in use differs from the
// source there (the last byte of a word varies far more than its second).
// Every other position is tried in full, in increasing order, with the
// pairs from NumUseStr down.
#include "engine/scan.h"

namespace {

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Mask16 = int8_t __attribute__((vector_size(16)));
constexpr uint16_t kLanes = 16;

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The lane of the lowest-addressed set byte in one 8-lane half of a compare
// mask. REQUIRES: bits != 0.
inline uint16_t FirstLane(uint64_t bits) {
  return static_cast<uint16_t>((kLittleEndian ? __builtin_ctzll(bits) : __builtin_clzll(bits)) / 8);
}

inline uint64_t WithoutLane(uint64_t bits, uint16_t lane) {
  uint16_t shift = static_cast<uint16_t>(kLittleEndian ? lane * 8 : 56 - lane * 8);
  return bits & ~(uint64_t{0xFF} << shift);
}

// The leading bytes of the non-empty OldTexts in use, gathered from the table
// on every call; no state is kept between calls.
struct Leads {
  uint8_t first[kPairCount];
  uint8_t second[kPairCount];    // meaningful where anySecond is 0
  int8_t anySecond[kPairCount];  // -1 for a one-byte text: no second byte to compare
  uint8_t last[kPairCount];
  uint8_t lastAt[kPairCount];  // offset of the last byte: length - 1
  uint8_t longest;             // the largest lastAt, at least 1
};

uint8_t GatherLeads(const ReplaceTable& table, Leads& leads) {
  uint8_t n = 0;
  leads.longest = 1;  // the second byte is always loaded
  for (int16_t k = TopPair(table); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    leads.first[n] = old.bytes[0];
    leads.second[n] = old.len > 1 ? old.bytes[1] : 0;
    leads.anySecond[n] = old.len == 1 ? -1 : 0;
    leads.last[n] = old.bytes[old.len - 1];
    leads.lastAt[n] = static_cast<uint8_t>(old.len - 1);
    if (leads.lastAt[n] > leads.longest) leads.longest = leads.lastAt[n];
    ++n;
  }
  return n;
}

// Tries the positions base + lane for the set lanes of one mask half, in
// increasing order.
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

// N leading-byte sets, so that the compares unroll.
template <int N>
bool FindWith(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, const Leads& leads,
              uint16_t& pos, uint8_t& pair) {
  Bytes16 first[N];
  Bytes16 second[N];
  Mask16 anySecond[N];
  Bytes16 last[N];
  for (int i = 0; i < N; ++i) {
    first[i] = Bytes16{} + leads.first[i];
    second[i] = Bytes16{} + leads.second[i];
    anySecond[i] = Mask16{} + leads.anySecond[i];
    last[i] = Bytes16{} + leads.last[i];
  }
  uint16_t p = pos;
  // Positions p..p+15 need the bytes up to p+15+longest: every load stays
  // below chunkLen, and the last positions of the block are tried one by one.
  while (static_cast<uint32_t>(p) + kLanes + leads.longest <= chunkLen) {
    Bytes16 here;
    Bytes16 next;
    __builtin_memcpy(&here, src + p, kLanes);
    __builtin_memcpy(&next, src + p + 1, kLanes);
    Mask16 hit = Mask16{};
    for (int i = 0; i < N; ++i) {
      Bytes16 there;
      __builtin_memcpy(&there, src + p + leads.lastAt[i], kLanes);
      hit |= (here == first[i]) & ((next == second[i]) | anySecond[i]) & (there == last[i]);
    }
    uint64_t half[2];
    __builtin_memcpy(half, &hit, kLanes);
    if ((half[0] | half[1]) != 0) {
      if (TryLanes(src, chunkLen, table, p, half[0], pos, pair)) return true;
      if (TryLanes(src, chunkLen, table, static_cast<uint16_t>(p + 8), half[1], pos, pair)) {
        return true;
      }
    }
    p = static_cast<uint16_t>(p + kLanes);
  }
  for (; p < chunkLen; ++p) {
    if (PairAt(src, chunkLen, table, p, pair)) {
      pos = p;
      return true;
    }
  }
  pos = chunkLen;
  return false;
}

using Finder = bool (*)(const uint8_t*, uint16_t, const ReplaceTable&, const Leads&, uint16_t&,
                        uint8_t&);
constexpr Finder kFinders[kPairCount + 1] = {
    nullptr,     FindWith<1>, FindWith<2>, FindWith<3>, FindWith<4>,  FindWith<5>,
    FindWith<6>, FindWith<7>, FindWith<8>, FindWith<9>, FindWith<10>,
};

}  // namespace

bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
                   uint8_t& pair) {
  Leads leads;
  uint8_t n = GatherLeads(table, leads);
  if (n == 0) {
    // No pair in use has an OldText: nothing can match.
    pos = chunkLen;
    return false;
  }
  return kFinders[n](src, chunkLen, table, leads, pos, pair);
}
