// The scan of one block: where the next occurrence of a pair in use begins,
// and which pair it is. Pure functions over the block's bytes, without I/O.
//
// At every position the pairs in use are tried from NumUseStr down to 0 and
// the first whose OldText matches wholly inside the block wins. A filter made
// once per run (ScanPlan) first passes over the positions where no OldText
// in use can begin: over plain memory many positions at a time, over a DOS
// block buffer by the bytes that begin a text. Every other position is tried
// in full, in the same order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/replace_table.h"
#include "platform/platform.h"

// The vector ways: SSE2 and AVX2 on x86-64 and on 32-bit x86 (Linux,
// Windows), where the processor is asked at run time what it has, and NEON
// on 64-bit ARM, which every such processor has. The DOS build is 32-bit x86
// code too, for a 386 in real mode (QUENDRAL_REAL_MODE): it keeps the scan
// without vectors. Every other host passes over the positions by the bytes
// that begin a text.
#if defined(__x86_64__) || (defined(__i386__) && !defined(QUENDRAL_REAL_MODE))
#define QUENDRAL_X86_SCAN 1
#endif
#if defined(QUENDRAL_X86_SCAN) || defined(__aarch64__)
#define QUENDRAL_VECTOR_SCAN 1
#endif

// The highest-numbered pair in use whose OldText is not empty, lies wholly
// inside the block of `chunkLen` bytes from `pos` on, and matches there.
// REQUIRES: pos < chunkLen. No byte at or beyond chunkLen is read.
template <typename Bytes>
bool PairAt(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t pos,
            uint8_t& pair) {
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len != 0 && static_cast<uint32_t>(pos) + old.len <= chunkLen &&
        MatchAt(src, old, pos, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
  }
  return false;
}

// The highest-numbered of the pairs `pairs` (bit k for pair k) whose
// OldText lies wholly inside the block of `chunkLen` bytes from `at` on and
// matches there: the pairs tried from the highest index down, as
// everywhere. No byte at or beyond chunkLen is read.
template <typename Bytes>
bool TryPairs(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t at,
              uint16_t pairs, uint8_t& pair) {
  while (pairs != 0) {
    int k = 31 - __builtin_clz(pairs);
    const ShortStr& old = table.Pairs[k].OldText;
    // Its last byte first: a text that begins as this one does most often
    // ends otherwise.
    if (static_cast<uint32_t>(at) + old.len <= chunkLen &&
        src[static_cast<uint16_t>(at + old.len - 1)] == old.bytes[old.len - 1] &&
        MatchAt(src, old, at, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
    pairs = static_cast<uint16_t>(pairs & ~(1u << k));
  }
  return false;
}

// The first position at or after `pos` (and below `chunkLen`) at which some
// pair in use matches, with that position's winning pair. False when there
// is none; `pos` is then `chunkLen`. `Bytes` is anything indexable by a
// 16-bit offset, as a platform's view of a block buffer is.
template <typename Bytes>
bool FindNextMatch(const Bytes& src, uint16_t chunkLen, const ReplaceTable& table, uint16_t& pos,
                   uint8_t& pair) {
  for (uint16_t p = pos; p < chunkLen; ++p) {
    if (PairAt(src, chunkLen, table, p, pair)) {
      pos = p;
      return true;
    }
  }
  pos = chunkLen;
  return false;
}

// The ways a block in plain memory can be scanned. Each gives the results
// of the generic scan above; they differ only in the positions they pass
// over without trying the pairs.
enum class ScanUnit : uint8_t {
  kPlain,  // one position at a time, passing over those whose byte begins no
           // text in use (every host)
  kSse2,   // 16 positions at a time, compared against the leading bytes (every
           // x86-64; on 32-bit x86 where the processor has SSE2)
  kAvx2,   // 32 positions at a time: the same compares for one or two
           // distinct texts, nibble masks of the first bytes for more
  kNeon,   // 16 positions at a time, the compares of kSse2 (64-bit ARM)
};

// What the scan of a block takes from the pairs in use, made once per run:
// the table stays where it is and must not change while the plan is used.
struct ScanPlan {
  const ReplaceTable* table;
  ScanUnit unit;
  uint8_t leads;  // distinct sets of leading bytes below; 0: nothing can match
  // For the plain way and the scan of a block that is not plain memory
  // (DOS): 1 for each byte that begins a non-empty OldText in use, and the
  // pairs in use whose text it begins (bit k for pair k); where one byte
  // begins them all, that byte. twoBytes has bit (b0 | b1 << 8) set where a
  // text in use may begin with the bytes b0, b1: its first two, or its one
  // byte followed by any.
  uint8_t starts[256];
  uint16_t startPairs[256];
  uint8_t twoBytes[65536 / 8];
  bool oneLead;
  uint8_t lead;
#if defined(QUENDRAL_VECTOR_SCAN)
  bool nibbles;   // the nibble masks, not the compares, pick the candidates
  uint8_t reach;  // the farthest byte past a position that the filter loads
  // For the compares, per set: the first byte, the second (anySecond is 0xFF
  // where the text has one byte only), and the last at its offset lastAt.
  uint8_t first[kPairCount];
  uint8_t second[kPairCount];
  uint8_t anySecond[kPairCount];
  uint8_t last[kPairCount];
  uint8_t lastAt[kPairCount];
  // For the nibble masks: for the byte at offset j (below `reach` + 1) of a
  // position, the buckets of texts that allow each low and each high
  // nibble there; each row of 16 is given twice, one per 128-bit lane.
  alignas(32) uint8_t low[3][32];
  alignas(32) uint8_t high[3][32];
  uint16_t bucketPairs[8];  // the pairs of each bucket: bit k for pair k
#endif
};

// Whether this machine can run the given way (kPlain always can).
bool ScanUnitAvailable(ScanUnit unit);

// Makes the plan for the pairs in use of `table`, for the given way or, when
// none is given, the fastest one. REQUIRES: ScanUnitAvailable(unit).
void PrepareScan(const ReplaceTable& table, ScanPlan& plan);
void PrepareScan(const ReplaceTable& table, ScanUnit unit, ScanPlan& plan);

// The plain form of a block buffer's search by the tables of one and two
// bytes (SearchesItself): the first offset from `from` on, below `to`, whose
// byte `set` marks and whose two bytes, where the block has a second below
// `to`, `two` marks (bit b0 | b1 << 8); `to` when there is none.
template <typename Bytes>
uint16_t FindInTables(const Bytes& src, uint16_t from, uint16_t to, const uint8_t* set,
                      const uint8_t* two) {
  for (; from < to; ++from) {
    uint8_t b0 = src[from];
    if (set[b0] == 0) continue;
    if (from + 1 == to) break;
    uint16_t v = static_cast<uint16_t>(b0 | src[static_cast<uint16_t>(from + 1)] << 8);
    if (((two[v >> 3] >> (v & 7)) & 1) != 0) break;
  }
  return from;
}

// The first position from `p` on, below chunkLen, where a non-empty OldText
// in use may begin: its byte begins one, and with the byte after it (where
// the block has one) it may begin one; chunkLen when there is none. A block
// buffer that can search itself (the DOS port's, with the string
// instructions) is asked to: for the one byte that begins every text, or by
// the plan's tables of one and two bytes.
template <typename Bytes>
uint16_t SkipToLead(const Bytes& src, uint16_t p, uint16_t chunkLen, const ScanPlan& plan) {
  if constexpr (SearchesItself<Bytes>) {
    return plan.oneLead ? src.FindByte(p, chunkLen, plan.lead)
                        : src.FindInSet(p, chunkLen, plan.starts, plan.twoBytes);
  } else {
    return FindInTables(src, p, chunkLen, plan.starts, plan.twoBytes);
  }
}

// The scan for block buffers that are not plain memory: the positions whose
// byte begins no text in use are passed over, and at every other one the
// pairs whose text begins with that byte are tried in full, from the highest
// index down (no other pair can match there).
template <typename Bytes>
bool FindNextMatch(const Bytes& src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair) {
  if (plan.leads != 0) {
    for (uint16_t p = pos; (p = SkipToLead(src, p, chunkLen, plan)) < chunkLen; ++p) {
      if (TryPairs(src, chunkLen, *plan.table, p, plan.startPairs[src[p]], pair)) {
        pos = p;
        return true;
      }
    }
  }
  pos = chunkLen;
  return false;
}
// The same results over plain memory, the way the plan was made for. Reads
// no byte at or beyond chunkLen.
bool FindNextMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                   uint8_t& pair);
// A block buffer that is plain memory takes the same way.
inline bool FindNextMatch(uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                          uint8_t& pair) {
  return FindNextMatch(static_cast<const uint8_t*>(src), chunkLen, plan, pos, pair);
}
