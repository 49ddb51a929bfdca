// The plan of the scan, made once per run from the pairs in use, and the
// scan of a block in plain memory by the way the plan was made for.
#include "scan/scan.h"

#include "scan/ways.h"

namespace {

// The bytes and the pairs of bytes that begin the non-empty OldTexts in use.
void PrepareByteTables(const ReplaceTable& table, ScanPlan& plan) {
  __builtin_memset(plan.beginsText, 0, sizeof plan.beginsText);
  __builtin_memset(plan.pairsBegunBy, 0, sizeof plan.pairsBegunBy);
  __builtin_memset(plan.beginsTextTwo, 0, sizeof plan.beginsTextTwo);
  uint8_t firstBytes = 0;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    const ShortStr& old = table.Pairs[k].OldText;
    if (old.len == 0) continue;
    uint8_t b = old.bytes[0];
    // Its first two bytes; a text of one byte may be followed by any.
    uint16_t from = old.len == 1 ? 0 : old.bytes[1];
    uint16_t to = old.len == 1 ? 255 : old.bytes[1];
    for (uint16_t b1 = from; b1 <= to; ++b1) {
      uint16_t v = static_cast<uint16_t>(b | b1 << 8);
      plan.beginsTextTwo[v >> 3] =
          static_cast<uint8_t>(plan.beginsTextTwo[v >> 3] | (1u << (v & 7)));
    }
    if (plan.beginsText[b] == 0) {
      plan.beginsText[b] = 1;
      plan.firstByte = b;
      ++firstBytes;
    }
    plan.pairsBegunBy[b] = static_cast<uint16_t>(plan.pairsBegunBy[b] | (1u << k));
  }
  plan.anyText = firstBytes != 0;
  plan.oneFirstByte = firstBytes == 1;
}

// The shifts over the first `prefix` bytes of every text in use: a position
// whose bytes prefix-2 and prefix-1 are bytes j-1 and j of some text's first
// `prefix` bytes may be passed over by prefix-1-j positions at most (the
// text may begin that far on), and by prefix-1 where they are of none. Two
// byte pairs with one hash take the smaller shift.
// A program without the table (N 0) has no shifts to fill.
template <uint16_t N>
void FillShifts(const ReplaceTable& table, uint8_t shortest, ShiftTable<N>& shifts) {
  if constexpr (N != 0) {
    __builtin_memset(shifts.by, shortest - 1, sizeof shifts.by);
    for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
      const ShortStr& old = table.Pairs[k].OldText;
      if (old.len == 0) continue;
      for (uint8_t j = 1; j < shortest; ++j) {
        uint16_t h = ShiftHash(old.bytes[j - 1], old.bytes[j]);
        uint8_t shift = static_cast<uint8_t>(shortest - 1 - j);
        if (shift < shifts.by[h]) shifts.by[h] = shift;
      }
    }
  }
}

void PrepareShifts(const ReplaceTable& table, ScanPlan& plan) {
  plan.prefix = 0;
  if (kShiftEntries == 0 || plan.oneFirstByte || !plan.anyText) return;
  uint8_t shortest = 255;
  for (int16_t k = HighestPair(table.NumUseStr); k >= 0; --k) {
    uint8_t len = table.Pairs[k].OldText.len;
    if (len != 0 && len < shortest) shortest = len;
  }
  if (shortest < 4) return;
  plan.prefix = shortest;
  FillShifts(table, shortest, plan.shifts);
}

}  // namespace

void PrepareScan(const ReplaceTable& table, ScanWay way, ScanPlan& plan) {
  plan.table = &table;
  plan.way = way;
  PrepareByteTables(table, plan);
  PrepareShifts(table, plan);
  plan.vector.sets = 0;
  plan.vector.byNibbles = false;
  if (way != ScanWay::kScalar) PrepareVectorPlan(table, plan);
}

void PrepareScan(const ReplaceTable& table, ScanPlan& plan) {
  PrepareScan(table, FastestScanWay(), plan);
}

void FindMatches(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                 MatchList& list) {
  if (!plan.anyText) {
    list.count = 0;
    list.next = chunkLen;
    return;
  }
  if (plan.way != ScanWay::kScalar) {
    FindMatchesByVector(src, chunkLen, plan, pos, list);
    return;
  }
  FindMatchesScalar(src, chunkLen, plan, pos, list);
}

bool FindMatch(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t& pos,
               uint8_t& pair) {
  uint16_t at = 0;
  MatchList list = {&at, &pair, 1, 0, 0};
  FindMatches(src, chunkLen, plan, pos, list);
  pos = list.count != 0 ? at : chunkLen;
  return list.count != 0;
}
