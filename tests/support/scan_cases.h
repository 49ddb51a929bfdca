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
    {"several first bytes, texts of 4 bytes or more",
     2,
     {{"abca", 4}, {"bcab", 4}, {"cabcab", 6}},
     "abc",
     3},
    {"no text", 1, {{"", 0}, {"", 0}}, "ab", 2},
    {"two texts, one the end of the other", 1, {{"ab", 2}, {"b", 1}}, "ab", 2},
    {"shared first bytes and prefixes", 3, {{"ab", 2}, {"b", 1}, {"aab", 3}, {"ba", 2}}, "ab", 2},
    {"ten texts with NUL and bytes above 127",
     9,
     {{"abc", 3},
      {"", 0},
      {"\0\x80\xff", 3},
      {"abc", 3},
      {"c", 1},
      {"\x80\xff", 2},
      {"b\0", 2},
      {"cab", 3},
      {"\xff", 1},
      {"bcab", 4}},
     "abc\0\x80\xff",
     6},
    // Several first bytes and every text of 4 bytes or more: the scalar way
    // passes over positions by the shifts of their prefixes.
    {"shifts over prefixes that overlap",
     3,
     {{"abca", 4}, {"bcab", 4}, {"cabcab", 6}, {"abab", 4}},
     "abc",
     3},
    {"shifts over words",
     4,
     {{"colour", 6}, {"favour", 6}, {"honour", 6}, {"centre", 6}, {"ourc", 4}},
     "colurfavhnet ",
     13},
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

// The next byte of a block of case `c`, from the checks' one generator.
inline uint8_t NextScanByte(const ScanCase& c, uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<uint8_t>(c.alphabet[(seed >> 16) % c.alphabetLen]);
}

// The agreement loop of every check of the scan (the unit tests, and
// SCANCHK.EXE on DOS and on Windows): from every start position of a block
// of `len` bytes, `scan(pos, pair)` (pos set to the start) must give what
// the rules give over `bytes`, the same block in plain memory: the same
// answer, the same position, and where there is a match the same pair.
// The first start at which it does not, or -1.
template <typename Scan>
int32_t FirstStartThatDiffers(const uint8_t* bytes, uint16_t len, const ReplaceTable& t,
                              Scan&& scan) {
  for (uint16_t start = 0; start <= len; ++start) {
    uint16_t wantPos = start;
    uint8_t wantPair = 0xEE;
    bool want = FindMatchByRules(bytes, len, t, wantPos, wantPair);
    uint16_t pos = start;
    uint8_t pair = 0xEE;
    bool got = scan(pos, pair);
    if (got != want || pos != wantPos || (want && pair != wantPair)) return start;
  }
  return -1;
}
