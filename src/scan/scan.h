// The scan of one block: where the next occurrence of a pair in use begins,
// and which pair it is, with the results of the rules (scan/rules.h). Pure
// functions over the block's bytes, without I/O.
//
// A plan made once per run (ScanPlan) first passes over the positions where
// no OldText in use can begin, and every other position is tried in full,
// in the same order as the rules. Over plain memory the plan is made for
// one of the ways below; a block buffer that is not plain memory (DOS's) is
// passed over by the bytes that begin a text, by its own search where it
// has one.
//
// Which ways a program has is its build's choice of one folder: generic/
// (the scalar way alone: the DOS program, and every processor without a
// vector way here), x86/ (SSE2 and AVX2, asked of the processor at run
// time) or arm64/ (NEON). The vector ways share vector/.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "platform/platform.h"
#include "scan/rules.h"

// The ways a block in plain memory can be scanned. They differ only in the
// positions they pass over without trying the pairs.
enum class ScanWay : uint8_t {
  kScalar,  // one position at a time, passing over those whose byte begins
            // no text in use (every program)
  kSse2,    // 16 positions at a time, compared against the leading bytes
            // (every x86-64; on 32-bit x86 where the processor has SSE2)
  kAvx2,    // 32 positions at a time: the same compares for one or two
            // distinct texts, nibble masks of the first bytes for more
  kNeon,    // 16 positions at a time, the compares of kSse2 (64-bit ARM)
};

// What the vector ways take from the pairs in use.
struct VectorPlan {
  // The compares: a position is a candidate where its first, second and
  // last bytes are those of one of `sets` distinct sets (one per text, each
  // set once). anySecond is 0xFF where the text has one byte, so that any
  // second byte will do; the last byte is at offset lastAt.
  uint8_t sets;
  uint8_t first[kPairCount];
  uint8_t second[kPairCount];
  uint8_t anySecond[kPairCount];
  uint8_t last[kPairCount];
  uint8_t lastAt[kPairCount];
  // The farthest byte past a position that the filter loads.
  uint8_t loadsPast;
  // AVX2 with three sets or more: the nibble masks pick the candidates, not
  // the compares. For the byte at offset j (up to loadsPast) of a
  // position, the buckets of texts that allow each low and each high nibble
  // there; each row of 16 is given twice, one per 128-bit lane.
  bool byNibbles;
  alignas(32) uint8_t lowNibble[3][32];
  alignas(32) uint8_t highNibble[3][32];
  uint16_t bucketPairs[8];  // the pairs of each bucket: bit k for pair k
};

// What the scan of a block takes from the pairs in use, made once per run:
// the table stays where it is and must not change while the plan is used.
struct ScanPlan {
  const ReplaceTable* table;
  ScanWay way;
  // Some pair in use has a non-empty OldText; without one nothing matches.
  bool anyText;
  // Of each byte: 1 where it begins a non-empty OldText in use, and the
  // pairs in use whose text it begins (bit k for pair k).
  uint8_t beginsText[256];
  uint16_t pairsBegunBy[256];
  // Bit b0 | b1 << 8 is set where a text in use may begin with the bytes
  // b0, b1: its first two, or its one byte followed by any.
  uint8_t beginsTextTwo[65536 / 8];
  // Where one byte begins every text in use, that byte.
  bool oneFirstByte;
  uint8_t firstByte;
  // The scalar way's shifts, where several bytes begin the texts in use and
  // each has at least 4 bytes: `prefix` is the length of the shortest (at
  // most 255), and for the last two bytes of the `prefix` bytes from a
  // position (hashed, kShiftHash), how many positions may be passed over
  // without passing the start of a text; 0 where the position itself may
  // be one. `prefix` is 0 where the shifts are not used.
  uint8_t prefix;
  uint8_t shiftBy[4096];
  VectorPlan vector;  // kSse2, kAvx2 and kNeon only
};

// The index of the bytes b0, b1 in ScanPlan::shiftBy.
constexpr uint16_t ShiftHash(uint8_t b0, uint8_t b1) {
  return static_cast<uint16_t>(((b0 << 4) ^ b1) & 0xFFF);
}

// Whether this machine can run the given way (kScalar always can).
bool ScanWayAvailable(ScanWay way);

// Makes the plan for the pairs in use of `table`, for the given way or, when
// none is given, the fastest one. REQUIRES: ScanWayAvailable(way).
void PrepareScan(const ReplaceTable& table, ScanPlan& plan);
void PrepareScan(const ReplaceTable& table, ScanWay way, ScanPlan& plan);

// The first position at or after `pos` (and below `chunkLen`) at which some
// pair in use matches, with that position's winning pair: the result of
// FindMatchByRules. False when there is none; `pos` is then `chunkLen`.
// Over plain memory, by the way the plan was made for. Reads no byte at or
// beyond chunkLen.
bool FindMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
               uint8_t& pair);
inline bool FindMatch(uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
                      uint8_t& pair) {
  return FindMatch(static_cast<const uint8_t*>(src), chunkLen, plan, pos, pair);
}

// The occurrences that one call of FindMatches hands back, in order: their
// positions and pairs, at most `max` (1 or more) of them; the caller gives
// the arrays and `max`. `next` is where the search goes on: past the last
// one's OldText, or the block's end where the block has no more.
struct MatchList {
  uint16_t* at;
  uint8_t* pair;
  uint8_t max;
  uint8_t count;
  uint16_t next;
};

// The occurrences from `pos` on that repeated FindMatch calls give, each
// looked for after the OldText of the one before, up to list.max of them:
// fewer only where the block has no more. A dense block's occurrences come
// from one pass of the vector ways' filter over its bytes.
void FindMatches(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                 MatchList& list);
inline void FindMatches(uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                        MatchList& list) {
  FindMatches(static_cast<const uint8_t*>(src), chunkLen, plan, pos, list);
}

// Adds the occurrence of `pair` at `at` to the list and moves `next` past
// its OldText; true when the list is full.
inline bool AddMatch(MatchList& list, const ReplaceTable& table, uint16_t at, uint8_t pair) {
  list.at[list.count] = at;
  list.pair[list.count] = pair;
  ++list.count;
  list.next = static_cast<uint16_t>(at + table.Pairs[pair].OldText.len);
  return list.count == list.max;
}

// Adds to the list the occurrences that repeated calls of `find(pos, pair)`,
// a FindMatch, give from list.next on, until the list is full or the block
// has no more.
template <typename Find>
void AddMatchesOneByOne(uint16_t chunkLen, const ReplaceTable& table, MatchList& list,
                        Find&& find) {
  for (;;) {
    uint16_t at = list.next;
    uint8_t pair = 0;
    if (!find(at, pair)) {
      list.next = chunkLen;
      return;
    }
    if (AddMatch(list, table, at, pair)) return;
  }
}

// FindMatches by repeated calls of `find`.
template <typename Find>
void FindMatchesOneByOne(uint16_t chunkLen, const ReplaceTable& table, uint16_t pos,
                         MatchList& list, Find&& find) {
  list.count = 0;
  list.next = pos;
  AddMatchesOneByOne(chunkLen, table, list, find);
}

// The first position from `p` on, below chunkLen, where a non-empty OldText
// in use may begin: its byte begins one and, where the block has a byte
// after it, the two may begin one; chunkLen when there is none. A block
// buffer that searches itself (SearchesItself) is asked to.
template <typename Bytes>
uint16_t SkipToFirstByte(const Bytes& src, uint16_t p, uint16_t chunkLen, const ScanPlan& plan) {
  if constexpr (SearchesItself<Bytes>) {
    return plan.oneFirstByte ? src.FindByte(p, chunkLen, plan.firstByte)
                             : src.FindInSet(p, chunkLen, plan.beginsText, plan.beginsTextTwo);
  } else {
    return FindInTables(src, p, chunkLen, plan.beginsText, plan.beginsTextTwo);
  }
}

// FindMatch over a block buffer that is not plain memory, whatever the
// plan's way: the positions whose bytes begin no text in use are passed
// over, and at every other one the pairs whose text begins with its byte
// are tried.
template <typename Bytes>
bool FindMatch(const Bytes& src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
               uint8_t& pair) {
  if (plan.anyText) {
    for (uint16_t p = pos; (p = SkipToFirstByte(src, p, chunkLen, plan)) < chunkLen; ++p) {
      if (TryPairs(src, chunkLen, *plan.table, p, plan.pairsBegunBy[src[p]], pair)) {
        pos = p;
        return true;
      }
    }
  }
  pos = chunkLen;
  return false;
}

// FindMatches over a block buffer that is not plain memory: one by one.
template <typename Bytes>
void FindMatches(const Bytes& src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                 MatchList& list) {
  FindMatchesOneByOne(chunkLen, *plan.table, pos, list, [&](uint16_t& at, uint8_t& pair) {
    return FindMatch(src, chunkLen, plan, at, pair);
  });
}
