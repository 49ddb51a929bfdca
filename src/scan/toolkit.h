// The toolkit of the scan's ways: how an occurrence joins a list, a list
// made by repeated searches, and the pass over the positions whose bytes
// begin no text in use. For the ways and the scan's own templates; the rest
// of the system asks scan/scan.h.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "platform/platform.h"
#include "scan/plan.h"
#include "scan/rules.h"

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
