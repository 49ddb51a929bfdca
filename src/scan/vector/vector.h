// What the vector ways share (x86/ and arm64/): the plan of the compares,
// and the steps around a filter that are the same for every width.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "scan/plan.h"
#include "scan/toolkit.h"

// Fills the compares of plan.vector (sets, their bytes and loadsPast) from
// the non-empty OldTexts in use of `table`, each distinct set once.
void PrepareCompares(const ReplaceTable& table, VectorPlan& plan);

// PairAt where every text in use lies inside the block from `at` on (the
// compares load as far as the longest text reaches): no bounds to test.
inline bool PairInside(const uint8_t* src, const ReplaceTable& table, uint16_t at, uint8_t& pair) {
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (MatchAt(src, old, at, old.len)) {
      pair = static_cast<uint8_t>(k);
      return true;
    }
  }
  return false;
}

// Tries the positions base + i for the set bits i of `bits`, in increasing
// order, with every pair, from list.next on (a position inside the OldText
// of the occurrence before is none); each occurrence goes to the list. True
// when the list is full. Every text in use lies inside the block from each
// of these positions on.
inline bool TryBits(const uint8_t* src, const ReplaceTable& table, uint16_t base, uint64_t bits,
                    MatchList& list) {
  // The list's count and end kept here: a store of a pair (a byte) could
  // otherwise be a store into them, and each would be read again.
  uint8_t count = list.count;
  uint16_t next = list.next;
  bool full = false;
  while (bits != 0) {
    uint16_t at = static_cast<uint16_t>(base + __builtin_ctzll(bits));
    bits &= bits - 1;
    uint8_t pair = 0;
    if (at >= next && PairInside(src, table, at, pair)) {
      list.at[count] = at;
      list.pair[count] = pair;
      ++count;
      next = static_cast<uint16_t>(at + table.Pairs[pair].OldText.len);
      if (count == list.max) {
        full = true;
        break;
      }
    }
  }
  list.count = count;
  list.next = next;
  return full;
}

// The positions from p (or list.next, where that is further) to the end of
// the block, one by one, where a filter's loads would pass the block's end.
inline void TryRest(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t p,
                    MatchList& list) {
  if (p > list.next) list.next = p;
  AddMatchesOneByOne(chunkLen, table, list, [&](uint16_t& at, uint8_t& pair) {
    return FindMatchByRules(src, chunkLen, table, at, pair);
  });
}

// The start of a filter's next window: past this one, or past the last
// occurrence's OldText where that reaches further.
inline uint16_t NextWindow(uint16_t p, uint16_t width, const MatchList& list) {
  uint16_t q = static_cast<uint16_t>(p + width);
  return list.next > q ? list.next : q;
}

using VectorFinder = void (*)(const uint8_t*, uint16_t, const ScanPlan&, uint16_t, MatchList&);

// The compares of the namespace `ns` (vector/compares.inc included in it),
// for 1 to kPairCount sets of leading bytes, indexed by the count (none
// for 0).
#define QUENDRAL_COMPARES(ns)                                                                \
  {                                                                                          \
    nullptr, ns::CompareScan<1>, ns::CompareScan<2>, ns::CompareScan<3>, ns::CompareScan<4>, \
        ns::CompareScan<5>, ns::CompareScan<6>, ns::CompareScan<7>, ns::CompareScan<8>,      \
        ns::CompareScan<9>, ns::CompareScan<10>                                              \
  }
