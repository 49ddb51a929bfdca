// What the vector ways share (x86/ and arm64/): the plan of the compares,
// and the steps around a filter that are the same for every width.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "scan/scan.h"

// Fills the compares of plan.vector (sets, their bytes and loadsPast) from
// the non-empty OldTexts in use of `table`, each distinct set once.
void PrepareCompares(const ReplaceTable& table, VectorPlan& plan);

// Tries the positions base + i for the set bits i of `bits`, in increasing
// order, with every pair.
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

// The positions from p on to the end of the block, one by one, where a
// filter's loads would pass the block's end.
inline bool TryRest(const uint8_t* src, uint16_t chunkLen, const ReplaceTable& table, uint16_t p,
                    uint16_t& pos, uint8_t& pair) {
  pos = p;
  return FindMatchByRules(src, chunkLen, table, pos, pair);
}

using VectorFinder = bool (*)(const uint8_t*, uint16_t, const ScanPlan&, uint16_t&, uint8_t&);

// The compares of the namespace `ns` (vector/compares.inc included in it),
// for 1 to kPairCount sets of leading bytes, indexed by the count (none
// for 0).
#define QUENDRAL_COMPARES(ns)                                                                \
  {                                                                                          \
    nullptr, ns::CompareScan<1>, ns::CompareScan<2>, ns::CompareScan<3>, ns::CompareScan<4>, \
        ns::CompareScan<5>, ns::CompareScan<6>, ns::CompareScan<7>, ns::CompareScan<8>,      \
        ns::CompareScan<9>, ns::CompareScan<10>                                              \
  }
