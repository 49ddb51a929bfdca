// The pair sets over which the programs that run on another host (DOS,
// Windows) check their scan of a block against the rules: each
// exercises a filter of its own. Freestanding: no hosted header.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "scan/scan.h"

// A way of scanning by name, for the checks' messages.
inline const char* ScanWayName(ScanWay way) {
  switch (way) {
    case ScanWay::kScalar:
      return "scalar";
    case ScanWay::kSse2:
      return "SSE2";
    case ScanWay::kAvx2:
      return "AVX2";
    case ScanWay::kNeon:
      return "NEON";
  }
  return "?";
}

// One call of the scan: the rules with a table, the planned scan with a
// plan.
template <typename Bytes>
bool Find(const Bytes& src, uint16_t len, const ReplaceTable& table, uint16_t& pos, uint8_t& pair) {
  return FindMatchByRules(src, len, table, pos, pair);
}
template <typename Bytes>
bool Find(const Bytes& src, uint16_t len, const ScanPlan& plan, uint16_t& pos, uint8_t& pair) {
  return FindMatch(src, len, plan, pos, pair);
}

struct ScanPairText {
  const char* old;
  uint8_t len;
};

struct ScanCase {
  const char* name;
  uint8_t numUse;
  ScanPairText pairs[kPairCount];
  const char* alphabet;  // the bytes the blocks are made of
  uint8_t alphabetLen;
};

inline constexpr ScanCase kScanCases[] = {
    {"one text", 0, {{"ab", 2}}, "abx", 3},
    {"one first byte, three texts", 2, {{"a", 1}, {"ab", 2}, {"abc", 3}}, "abc", 3},
    {"two texts", 1, {{"ab", 2}, {"ba", 2}}, "abx", 3},
    {"ten texts, equal and empty ones",
     9,
     {{"aa", 2},
      {"", 0},
      {"ab", 2},
      {"aa", 2},
      {"b", 1},
      {"bab", 3},
      {"", 0},
      {"ba", 2},
      {"abba", 4},
      {"bb", 2}},
     "ab",
     2},
    {"NUL and bytes above 127",
     2,
     {{"\0\xff", 2}, {"\xfe", 1}, {"a\0", 2}},
     "\0\xff\xfe"
     "a",
     4},
    {"ten first bytes, more than buckets",
     9,
     {{"ad", 2},
      {"bd", 2},
      {"cd", 2},
      {"dd", 2},
      {"ed", 2},
      {"fd", 2},
      {"gd", 2},
      {"hd", 2},
      {"id", 2},
      {"jd", 2}},
     "abcdefghijd",
     11},
    {"no text", 1, {{"", 0}, {"", 0}}, "ab", 2},
};

// The table of a case: its pairs' OldTexts, every NewText empty.
inline void ScanCaseTable(const ScanCase& c, ReplaceTable& t) {
  __builtin_memset(&t, 0, sizeof t);
  t.NumUseStr = c.numUse;
  for (int k = 0; k <= c.numUse; ++k) {
    t.Pairs[k].OldText.len = c.pairs[k].len;
    __builtin_memcpy(t.Pairs[k].OldText.bytes, c.pairs[k].old, c.pairs[k].len);
  }
}
