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
#include "scan/plan.h"
#include "scan/rules.h"
#include "scan/toolkit.h"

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
