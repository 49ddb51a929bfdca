// The replacement engine: the scan of one block, the report line and its
// hexadecimal position, and the block loop on the in-memory machine.
#include "engine/engine.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/digits.h"
#include "config/config.h"
#include "end/runend.h"
#include "engine/report.h"
#include "files/files.h"
#include "io/stdout.h"
#include "scan/scan.h"
#include "scan/x86/cpu.h"
#include "scan_cases.h"
#include "shortstr_text.h"
#include "test_platform.h"

namespace {

ReplaceTable Table(uint8_t numUse, const std::vector<std::pair<std::string, std::string>>& pairs) {
  ReplaceTable t;
  for (auto& p : t.Pairs) {
    StrClear(p.OldText);
    StrClear(p.NewText);
  }
  for (size_t k = 0; k < pairs.size(); ++k) {
    t.Pairs[k].OldText = Make(pairs[k].first);
    t.Pairs[k].NewText = Make(pairs[k].second);
  }
  t.NumUseStr = numUse;
  return t;
}

const std::string kNotFound = "    > String not found in Buffer.\r\n";

std::string Report(int pair, const std::string& name, const std::string& hex) {
  return "    > String InIOldStr" + std::to_string(pair) + " found in file: \"" + name +
         "\" at position: 0x" + hex + "\r\n";
}

std::string Hex(int32_t v) {
  uint8_t digits[8];
  uint8_t n = HexDigits(static_cast<uint32_t>(v), 1, digits);
  return std::string(reinterpret_cast<char*>(digits), n);
}

// --- The scan of one block ---------------------------------------------------

// The rules, written out plainly: at every position the pairs in use are
// tried from NumUseStr down; the first whose OldText is not empty, lies
// inside the block and equals the bytes there wins, and scanning goes on
// after its OldText.
std::vector<std::pair<int, int>> ReferenceScan(const uint8_t* src, int len, const ReplaceTable& t) {
  std::vector<std::pair<int, int>> found;
  int top = t.NumUseStr > 9 ? 9 : t.NumUseStr;
  int pos = 0;
  while (pos < len) {
    int hit = -1;
    for (int k = top; k >= 0 && hit < 0; --k) {
      const ShortStr& old = t.Pairs[k].OldText;
      if (old.len > 0 && pos + old.len <= len && memcmp(src + pos, old.bytes, old.len) == 0) {
        hit = k;
      }
    }
    if (hit < 0) {
      ++pos;
    } else {
      found.push_back({pos, hit});
      pos += t.Pairs[hit].OldText.len;
    }
  }
  return found;
}

const ReplaceTable& TableOf(const ReplaceTable& t) { return t; }
const ReplaceTable& TableOf(const ScanPlan& plan) { return *plan.table; }

// Every occurrence that repeated scan calls give over a block, with
// a table (the rules) or a plan.
template <typename Bytes, typename Scan>
std::vector<std::pair<int, int>> ScanWith(const Bytes& src, uint16_t len, const Scan& scan) {
  std::vector<std::pair<int, int>> found;
  uint16_t pos = 0;
  uint8_t pair = 0xEE;
  while (Find(src, len, scan, pos, pair)) {
    found.push_back({pos, pair});
    pos = static_cast<uint16_t>(pos + TableOf(scan).Pairs[pair].OldText.len);
  }
  EXPECT_EQ(pos, len) << "no match leaves the position at the block's end";
  return found;
}

// Every way of scanning plain memory that this machine can run: each is
// tested on its own, whichever the program would choose.
std::vector<ScanWay> Ways() {
  std::vector<ScanWay> ways;
  for (ScanWay u : {ScanWay::kScalar, ScanWay::kSse2, ScanWay::kAvx2, ScanWay::kNeon}) {
    if (ScanWayAvailable(u)) ways.push_back(u);
  }
  return ways;
}

// The identification words as the processor gives them, each bit alone and
// the others set, so that a reading of the wrong bit fails.
TEST(CpuIdReading, EachFeatureFromItsOwnBit) {
  EXPECT_TRUE(Sse2FromCpuId(1u << 26));
  EXPECT_FALSE(Sse2FromCpuId(~(1u << 26)));
  EXPECT_FALSE(Sse2FromCpuId(1u << 25)) << "bit 25 is SSE, not SSE2";
  const uint32_t ecx = (1u << 27) | (1u << 28);
  EXPECT_TRUE(Avx2FromCpuId(7, ecx, 0x7, 1u << 5));
  EXPECT_TRUE(Avx2FromCpuId(13, ecx, 0x6, 1u << 5));
  EXPECT_FALSE(Avx2FromCpuId(6, ecx, 0x7, 1u << 5)) << "no leaf 7";
  EXPECT_FALSE(Avx2FromCpuId(7, 1u << 28, 0x7, 1u << 5)) << "the system saves no AVX registers";
  EXPECT_FALSE(Avx2FromCpuId(7, 1u << 27, 0x7, 1u << 5)) << "no AVX";
  EXPECT_FALSE(Avx2FromCpuId(7, ecx, 0x2, 1u << 5)) << "XCR0 keeps no AVX state";
  EXPECT_FALSE(Avx2FromCpuId(7, ecx, 0x4, 1u << 5)) << "XCR0 keeps no SSE state";
  EXPECT_FALSE(Avx2FromCpuId(7, ecx, 0x7, ~(1u << 5))) << "no AVX2";
}

// The way the program takes on this host: a vector way wherever the host
// has one (NEON on 64-bit ARM; AVX2, else SSE2, on x86 where the processor
// has them), else the scalar way with its table of first bytes.
TEST(ScanWayChoice, EachHostTakesItsFastestWay) {
  ReplaceTable t = Table(0, {{"colour", "color"}});
  ScanPlan plan;
  PrepareScan(t, plan);
#if defined(__aarch64__)
  ScanWay want = ScanWay::kNeon;
#elif defined(__x86_64__) || defined(__i386__)
  ScanWay want = ScanWayAvailable(ScanWay::kAvx2)   ? ScanWay::kAvx2
                 : ScanWayAvailable(ScanWay::kSse2) ? ScanWay::kSse2
                                                    : ScanWay::kScalar;
#if defined(__x86_64__)
  EXPECT_TRUE(ScanWayAvailable(ScanWay::kSse2)) << "every x86-64 has SSE2";
#else
  // What the processor has, as the runner knows it apart from the program
  // (scripts/cross.sh runs 32-bit x86 on an emulated processor with SSE2,
  // and on a Pentium III without it).
  const char* expect = getenv("QUENDRAL_EXPECT_SSE2");
  if (expect != nullptr) {
    bool sse2 = expect[0] == '1';
    EXPECT_EQ(ScanWayAvailable(ScanWay::kSse2), sse2)
        << "the processor " << (sse2 ? "has" : "lacks") << " SSE2";
    EXPECT_EQ(plan.way != ScanWay::kScalar, sse2) << "took " << ScanWayName(plan.way);
  }
#endif
#else
  ScanWay want = ScanWay::kScalar;
  EXPECT_FALSE(ScanWayAvailable(ScanWay::kSse2) || ScanWayAvailable(ScanWay::kAvx2) ||
               ScanWayAvailable(ScanWay::kNeon))
      << "no vector way is built for this host";
#endif
  EXPECT_EQ(plan.way, want) << "took " << ScanWayName(plan.way) << ", expected "
                            << ScanWayName(want);
  printf("this host scans with the %s way\n", ScanWayName(plan.way));
}

// Every occurrence over a block by FindMatches, handed over `max` at a time.
template <typename Bytes>
std::vector<std::pair<int, int>> ScanInLists(const Bytes& src, uint16_t len, const ScanPlan& plan,
                                             uint8_t max) {
  std::vector<std::pair<int, int>> found;
  std::vector<uint16_t> at(max);
  std::vector<uint8_t> pairs(max);
  MatchList list = {at.data(), pairs.data(), max, 0, 0};
  do {
    FindMatches(src, len, plan, list.next, list);
    EXPECT_LE(list.count, max);
    for (uint8_t i = 0; i < list.count; ++i) found.push_back({at[i], pairs[i]});
  } while (list.count == max);
  EXPECT_EQ(list.next, len) << "a list cut short by the block's end ends there";
  return found;
}

// The occurrences of every way over plain memory, which must all be `want`:
// one at a time, and in lists of 1, 2, 3 and 32.
::testing::AssertionResult EveryWayFinds(const uint8_t* p, uint16_t len, const ReplaceTable& t,
                                         const std::vector<std::pair<int, int>>& want) {
  for (ScanWay u : Ways()) {
    ScanPlan plan;
    PrepareScan(t, u, plan);
    if (ScanWith(p, len, plan) != want) {
      return ::testing::AssertionFailure() << ScanWayName(u) << " scan differs, length " << len;
    }
    for (uint8_t max : {1, 2, 3, 32}) {
      if (ScanInLists(p, len, plan, max) != want) {
        return ::testing::AssertionFailure()
               << ScanWayName(u) << " scan in lists of " << int(max) << " differs, length " << len;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A view of a block as the DOS build has it: indexed by offset, not a
// pointer. It notes every read at or beyond the block's length.
struct OffsetView {
  const uint8_t* p;
  uint16_t len;
  bool* overrun;
  uint8_t operator[](uint16_t i) const {
    if (i >= len) *overrun = true;
    return p[i];
  }
};

// A view that searches itself, as the DOS port's block buffer does with the
// string instructions; here with plain loops over the view.
struct SearchingView : OffsetView {
  uint16_t FindByte(uint16_t from, uint16_t to, uint8_t b) const {
    if (to > len) *overrun = true;
    while (from < to && (*this)[from] != b) ++from;
    return from;
  }
  uint16_t FindInSet(uint16_t from, uint16_t to, const uint8_t* set, const uint8_t* two) const {
    if (to > len) *overrun = true;
    return FindInTables(*this, from, to, set, two);
  }
};

// A block whose last byte lies just before an inaccessible page, so that any
// read at or beyond the block's length ends the test binary.
struct GuardedBlock {
  uint8_t* base = nullptr;
  size_t mapped = 0;
  uint8_t* data = nullptr;

  explicit GuardedBlock(const std::string& bytes) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t dataPages = (bytes.size() + page - 1) / page + 1;
    mapped = (dataPages + 1) * page;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(m, MAP_FAILED);
    base = static_cast<uint8_t*>(m);
    mprotect(base + dataPages * page, page, PROT_NONE);
    data = base + dataPages * page - bytes.size();
    memcpy(data, bytes.data(), bytes.size());
  }
  ~GuardedBlock() { munmap(base, mapped); }
};

TEST(FindMatch, CasesOfTheRules) {
  struct {
    const char* name;
    uint8_t numUse;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string src;
    std::vector<std::pair<int, int>> found;  // position, pair
  } cases[] = {
      {"higher index wins over longer text", 1, {{"AB", ""}, {"A", ""}}, "xAB", {{1, 1}}},
      {"higher index wins over shorter text", 1, {{"A", ""}, {"AB", ""}}, "xAB", {{1, 1}}},
      {"XY above XYZ", 1, {{"XYZ", ""}, {"XY", ""}}, "XYZ", {{0, 1}}},
      {"XYZ above XY", 1, {{"XY", ""}, {"XYZ", ""}}, "XYZXY", {{0, 1}, {3, 0}}},
      {"occurrences do not overlap", 0, {{"AA", ""}}, "AAA", {{0, 0}}},
      {"scan resumes after the old text", 0, {{"AA", ""}}, "AAAA", {{0, 0}, {2, 0}}},
      {"empty old text never matches", 1, {{"", "x"}, {"", "y"}}, "abc", {}},
      {"empty old text below a real one", 1, {{"b", ""}, {"", "y"}}, "abc", {{1, 0}}},
      {"pairs above NumUseStr are not tried", 0, {{"q", ""}, {"a", ""}}, "abc", {}},
      {"NumUseStr 2 reaches pair 2 only",
       2,
       {{"z", ""}, {"y", ""}, {"c", ""}, {"a", ""}},
       "abc",
       {{2, 2}}},
      {"same old text: only the higher pair",
       2,
       {{"q", ""}, {"x", ""}, {"q", ""}},
       "qxq",
       {{0, 2}, {1, 1}, {2, 2}}},
      {"at the first and the last byte", 0, {{"ab", ""}}, "abcab", {{0, 0}, {3, 0}}},
      {"text running past the block's end", 0, {{"abc", ""}}, "xxab", {}},
      {"text longer than the block", 0, {{"abcdef", ""}}, "abc", {}},
      {"empty block", 0, {{"a", ""}}, "", {}},
      {"bytes above 127 and NUL",
       1,
       {{std::string("\0\xff", 2), ""}, {"\x80", ""}},
       std::string("\x80\0\xff\xff\0", 5),
       {{0, 1}, {1, 0}}},
      {"all ten pairs",
       9,
       {{"0", ""},
        {"1", ""},
        {"2", ""},
        {"3", ""},
        {"4", ""},
        {"5", ""},
        {"6", ""},
        {"7", ""},
        {"8", ""},
        {"9", ""}},
       "9x0",
       {{0, 9}, {2, 0}}},
  };
  for (const auto& c : cases) {
    ReplaceTable t = Table(c.numUse, c.pairs);
    // Long enough for the vector path: the case's bytes close the block.
    for (size_t lead : {size_t{0}, size_t{13}, size_t{40}, size_t{70}}) {
      std::string src = std::string(lead, '.') + c.src;
      std::vector<std::pair<int, int>> want;
      for (auto f : c.found) want.push_back({f.first + static_cast<int>(lead), f.second});
      GuardedBlock block(src);
      uint16_t len = static_cast<uint16_t>(src.size());
      const uint8_t* plain = block.data;
      EXPECT_TRUE(EveryWayFinds(plain, len, t, want)) << c.name << ", lead " << lead;
      bool overrun = false;
      EXPECT_EQ(ScanWith(OffsetView{plain, len, &overrun}, len, t), want) << c.name;
      EXPECT_FALSE(overrun) << c.name;
    }
  }
}

TEST(FindMatch, StartsAtTheGivenPosition) {
  ReplaceTable t = Table(0, {{"ab", "-"}});
  std::string src = "ab" + std::string(70, '.') + "ab";
  GuardedBlock block(src);
  const uint8_t* p = block.data;
  uint16_t len = static_cast<uint16_t>(src.size());
  for (ScanWay u : Ways()) {
    ScanPlan plan;
    PrepareScan(t, u, plan);
    for (uint16_t start = 0; start <= len; ++start) {
      uint16_t pos = start;
      uint8_t pair = 0xEE;
      bool hit = FindMatch(p, len, plan, pos, pair);
      if (start == 0) {
        EXPECT_TRUE(hit && pos == 0) << ScanWayName(u);
      } else if (start <= len - 2) {
        EXPECT_TRUE(hit && pos == len - 2) << ScanWayName(u) << " from " << start;
      } else {
        EXPECT_FALSE(hit) << ScanWayName(u) << " from " << start;
        EXPECT_EQ(pos, len) << ScanWayName(u) << " from " << start;
      }
    }
  }
}

// The fast scan against the rules, over many small-alphabet blocks (matches
// everywhere) and pair sets with shared first bytes and prefixes, at every
// block length around the 16-byte steps, and at a full block's length.
TEST(FindMatch, AgreesWithTheRulesOnGeneratedBlocks) {
  std::mt19937 rng(20240611);
  const std::vector<std::string> alphabets = {"ab", "abc", std::string("\0\x80\xff", 3), "abcd"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<int> lengths;
  for (int l = 0; l <= 80; ++l) lengths.push_back(l);
  for (int l : {127, 128, 129, 255, 256, 257, 29984, 29998, 29999}) lengths.push_back(l);

  int compared = 0;
  int matches = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string& abc = alphabets[round % alphabets.size()];
    auto text = [&](int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += abc[pick(static_cast<int>(abc.size()))];
      return s;
    };
    std::vector<std::pair<std::string, std::string>> pairs(10);
    for (int k = 0; k < 10; ++k) {
      if (k > 0 && pick(4) == 0) {
        // A prefix or an extension of an earlier text.
        std::string base = pairs[pick(k)].first;
        pairs[k].first = pick(2) ? base.substr(0, base.size() / 2 + 1) : base + text(1 + pick(2));
      } else {
        pairs[k].first = text(pick(5));  // length 0 to 4
      }
      pairs[k].second = text(pick(3));
    }
    ReplaceTable t = Table(static_cast<uint8_t>(pick(10)), pairs);
    int len = lengths[round % lengths.size()];
    if (round % 7 == 0) len = lengths[pick(static_cast<int>(lengths.size()))];
    std::string src = text(len);
    GuardedBlock block(src);
    const uint8_t* p = block.data;
    auto want = ReferenceScan(p, len, t);
    ASSERT_TRUE(EveryWayFinds(p, static_cast<uint16_t>(len), t, want)) << "round " << round;
    bool overrun = false;
    ASSERT_EQ(ScanWith(OffsetView{p, static_cast<uint16_t>(len), &overrun},
                       static_cast<uint16_t>(len), t),
              want)
        << "round " << round;
    EXPECT_FALSE(overrun);
    ++compared;
    matches += static_cast<int>(want.size());
  }
  EXPECT_EQ(compared, 300);
  EXPECT_GT(matches, 10000) << "the generated blocks should be full of occurrences";
}

// Long texts, whose last byte lies far from the first: the source is built
// from pieces of the texts themselves, cut and joined at random, so that
// texts match, nearly match and meet the block's end.
TEST(FindMatch, AgreesWithTheRulesForLongTexts) {
  std::mt19937 rng(99);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<std::string, std::string>> pairs(10);
    for (int k = 0; k < 10; ++k) {
      int n = pick(6) == 0 ? 200 + pick(56) : 1 + pick(40);
      for (int i = 0; i < n; ++i) pairs[k].first += "xyz"[pick(3)];
      pairs[k].second = "N";
    }
    std::string src;
    int len = pick(3) == 0 ? 29999 : pick(2000);
    while (static_cast<int>(src.size()) < len) {
      const std::string& t = pairs[pick(10)].first;
      src += pick(3) == 0 ? t.substr(0, 1 + pick(static_cast<int>(t.size()))) : t;
      if (pick(4) == 0) src += "xyz"[pick(3)];
    }
    src.resize(len);
    ReplaceTable t = Table(static_cast<uint8_t>(pick(10)), pairs);
    GuardedBlock block(src);
    auto want = ReferenceScan(block.data, len, t);
    ASSERT_TRUE(EveryWayFinds(block.data, static_cast<uint16_t>(len), t, want))
        << "round " << round;
  }
}

// Every block length 0..100 with every start position, for the pair sets of
// the checks' one table (scan_cases.h), each of which takes a filter of its
// own: the vector steps, the tail and the bounds of each text meet
// everywhere, and the block ends against an unreadable page.
TEST(FindMatch, AgreesWithTheRulesFromEveryStart) {
  for (const ScanCase& c : kScanCases) {
    ReplaceTable t;
    ScanCaseTable(c, t);
    uint32_t seed = 7;
    for (uint16_t len = 0; len <= 100; ++len) {
      std::string src;
      for (uint16_t i = 0; i < len; ++i) src += static_cast<char>(NextScanByte(c, seed));
      GuardedBlock block(src);
      const uint8_t* p = block.data;
      // The pair that wins at each position when the scan gets there.
      std::vector<int> winner(len + 1, -1);
      for (int at = 0; at < len; ++at) {
        auto sub = ReferenceScan(p + at, len - at, t);
        if (!sub.empty() && sub[0].first == 0) winner[at] = sub[0].second;
      }
      // The rules themselves, from every start: the first position at or
      // after it where a pair wins.
      for (uint16_t start = 0; start <= len; ++start) {
        int wantPos = start;
        while (wantPos < len && winner[wantPos] < 0) ++wantPos;
        uint16_t pos = start;
        uint8_t pair = 0xEE;
        bool hit = FindMatchByRules(p, len, t, pos, pair);
        ASSERT_EQ(hit, winner[wantPos] >= 0) << c.name << ", the rules, length " << len;
        ASSERT_EQ(pos, wantPos) << c.name << ", the rules, length " << len << " from " << start;
        if (hit) ASSERT_EQ(pair, winner[wantPos]) << c.name << ", the rules, length " << len;
      }
      for (ScanWay u : Ways()) {
        ScanPlan plan;
        PrepareScan(t, u, plan);
        int32_t start = FirstStartThatDiffers(p, len, t, [&](uint16_t& pos, uint8_t& pair) {
          return FindMatch(p, len, plan, pos, pair);
        });
        ASSERT_EQ(start, -1) << c.name << ", " << ScanWayName(u) << ", length " << len;
      }
      // The plan over a block buffer that is not plain memory, with a loop
      // over the bytes that begin no text and with the buffer's own search
      // (as the DOS port's searches with the string instructions).
      ScanPlan plan;
      PrepareScan(t, ScanWay::kScalar, plan);
      bool overrun = false;
      int32_t start = FirstStartThatDiffers(p, len, t, [&](uint16_t& pos, uint8_t& pair) {
        return FindMatch(OffsetView{p, len, &overrun}, len, plan, pos, pair);
      });
      ASSERT_EQ(start, -1) << c.name << ", block buffer, length " << len;
      start = FirstStartThatDiffers(p, len, t, [&](uint16_t& pos, uint8_t& pair) {
        return FindMatch(SearchingView{{p, len, &overrun}}, len, plan, pos, pair);
      });
      ASSERT_EQ(start, -1) << c.name << ", searching block buffer, length " << len;
      EXPECT_EQ(ScanInLists(OffsetView{p, len, &overrun}, len, plan, 3), ReferenceScan(p, len, t))
          << c.name << ", block buffer in lists, length " << len;
      ASSERT_FALSE(overrun) << c.name << ": a read at or beyond the block, length " << len;
    }
  }
}

// --- Occurrences across a block boundary -------------------------------------

// The occurrence the scan of two blocks leaves across their boundary, taken
// as the scan of the two as one block would take it; the next block's
// bytes are read no farther than the text that crosses.
TEST(FindCrossing, CasesOfTheRules) {
  const std::string kLongest = std::string(254, 'a') + "b";
  struct {
    const char* name;
    uint8_t numUse;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string tail;  // the block's bytes after its last occurrence
    std::string head;  // the next block's first bytes
    int pair;          // the pair that crosses, -1 for none
  } cases[] = {
      {"a text across the boundary", 0, {{"XYZ", ""}}, "..XY", "Z..", 0},
      {"its first byte the block's last", 0, {{"XYZ", ""}}, "..X", "YZ.", 0},
      {"its last byte the next block's first", 0, {{"XYZ", ""}}, "XY", "Z", 0},
      {"nothing across", 0, {{"XYZ", ""}}, "..XY", "..", -1},
      {"one that ends at the boundary does not cross it", 0, {{"XY", ""}}, "..XY", "Z", -1},
      {"the highest pair first at a position", 1, {{"ab", ""}, {"abcd", ""}}, "xab", "cd", 1},
      {"the highest pair first, though shorter", 1, {{"abcd", ""}, {"abc", ""}}, "ab", "cd", 1},
      {"a lower pair where the higher does not match",
       1,
       {{"abcd", ""}, {"bc", ""}},
       "ab",
       "cd",
       0},
      {"two pairs overlapping there: the earlier taken",
       1,
       {{"YZW", ""}, {"XYZ", ""}},
       "XY",
       "ZW",
       1},
      {"two pairs overlapping there, swapped", 1, {{"XYZ", ""}, {"YZW", ""}}, "XY", "ZW", 0},
      {"one wholly in the tail hides the one it overlaps",
       1,
       {{"aaX", ""}, {"XYZ", ""}},
       "aaXY",
       "Z",
       -1},
      {"one wholly in the tail, then one across", 1, {{"aa", ""}, {"aXY", ""}}, "aaaX", "Y", 1},
      {"past the next block's end: no occurrence", 0, {{"abcd", ""}}, "ab", "c", -1},
      {"an empty tail: the last occurrence ended at the boundary", 0, {{"ab", ""}}, "", "b", -1},
      {"the longest text, from the farthest byte",
       0,
       {{kLongest, ""}},
       std::string(254, 'a'),
       "b",
       0},
      {"an empty old text never matches", 1, {{"", "x"}, {"", "y"}}, "ab", "cd", -1},
      {"pairs above NumUseStr are not tried", 0, {{"zz", ""}, {"XYZ", ""}}, "XY", "Z", -1},
  };
  for (const auto& c : cases) {
    ReplaceTable t = Table(c.numUse, c.pairs);
    const uint8_t* tail = reinterpret_cast<const uint8_t*>(c.tail.data());
    bool overrun = false;
    OffsetView head{reinterpret_cast<const uint8_t*>(c.head.data()),
                    static_cast<uint16_t>(c.head.size()), &overrun};
    uint8_t pair = 0xEE;
    bool found = FindCrossing(tail, static_cast<uint16_t>(c.tail.size()), head,
                              static_cast<uint16_t>(c.head.size()), t, pair);
    EXPECT_EQ(found ? pair : -1, c.pair) << c.name;
    EXPECT_FALSE(overrun) << c.name;
  }
}

// --- Report line and hexadecimal position -----------------------------------

TEST(HexDigits, Cases) {
  struct {
    int32_t value;
    const char* hex;
  } cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "A"},
      {15, "F"},
      {16, "10"},
      {255, "FF"},
      {4096, "1000"},
      {29999, "752F"},
      {29999 + 5, "7534"},
      {0x0ABCDEF0, "ABCDEF0"},
      {2147483647, "7FFFFFFF"},
      {0x7FFFFFF, "7FFFFFF"},
      {0x1000000, "1000000"},
      {-1, "FFFFFFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.value), c.hex) << c.value;
  // With a width, leading zeros, as the run-time error line's location
  // and status have them; and base 10.
  uint8_t out[10];
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), HexDigits(0x1C, 4, out)), "001C");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), HexDigits(0x12345, 4, out)), "12345");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), DecimalDigits(3, 3, out)), "003");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), DecimalDigits(4294967295u, 1, out)),
            "4294967295");
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    SrcDirReached = DirMark{};
    DestDirReached = DirMark{};
    StrSetZ(SrcName, "IN.TXT");
  }
};

TEST_F(EngineTest, ReportLineNamesPairFileAndPosition) {
  struct {
    const char* name;
    uint8_t pair;
    int32_t pos;
    std::string line;
  } cases[] = {
      {"IN.TXT", 0, 0, Report(0, "IN.TXT", "0")},
      {"in.txt", 9, 29999, Report(9, "in.txt", "752F")},
      {"README", 3, 2147483647, Report(3, "README", "7FFFFFFF")},
      {"", 1, 255, Report(1, "", "FF")},
      {"ABCDEFGH.XYZ", 9, 2147483647, Report(9, "ABCDEFGH.XYZ", "7FFFFFFF")},
  };
  for (const auto& c : cases) {
    ResetMachine();
    StrSetZ(SrcName, c.name);
    PrepareReport();
    EXPECT_FALSE(EndsRun([&] { ReportMatch(c.pair, c.pos); }));
    OutFlush();
    EXPECT_EQ(Machine.out, c.line) << c.name;
    EXPECT_LE(Machine.out.size(), 77u + 2u) << c.name;
  }
}

TEST_F(EngineTest, ReportLineThatCannotBeWrittenEndsTheRun) {
  Machine.outIsDevice = true;
  Machine.outRoom = 10;
  PrepareReport();
  EXPECT_TRUE(EndsRun([] { ReportMatch(2, 16); }));
  EXPECT_EQ(Machine.status, 101);
  EXPECT_EQ(Machine.out, std::string("    > Stri") + "Runtime error 101 at 0002:0201.\r\n");
}

// --- The block loop -----------------------------------------------------------

struct EngineRun {
  bool ended;          // the run ended inside the engine
  std::string stdOut;  // everything on standard output, buffered text written out
  std::string dest;
};

// Runs ReplaceBlocks over `source` as run control leaves things: both files
// open at their start, FileSize (the source's size unless given), buffers.
EngineRun RunEngine(const std::string& source, const ReplaceTable& table, int64_t fileSize = -1) {
  Machine.files["IN.TXT"] = source;
  NoteIo(PlatformOpenRead(Host("IN.TXT"), false, SourceFile));
  bool created = false;
  NoteIo(PlatformCreate(Host("OUT.TXT"), kNoFile, DestFile, created));
  EXPECT_EQ(TakeIoResult(), 0);
  FileSize = static_cast<int32_t>(fileSize < 0 ? static_cast<int64_t>(source.size()) : fileSize);
  EXPECT_TRUE(PlatformAllocBlock(SourceBuffer));
  EXPECT_TRUE(PlatformAllocBlock(OutputBuffer));
  Replacements = table;
  EngineRun r;
  r.ended = EndsRun([] { ReplaceBlocks(); });
  if (!r.ended) OutFlush();
  r.stdOut = Machine.out;
  r.dest = Machine.files["OUT.TXT"];
  return r;
}

using Puts = std::vector<std::pair<size_t, std::string>>;

std::string Gen(size_t size, char fill, Puts puts = {}) {
  std::string s(size, fill);
  for (auto& p : puts) s.replace(p.first, p.second.size(), p.second);
  return s;
}

TEST_F(EngineTest, BlocksAreScannedAndCopiedOneByOne) {
  struct {
    const char* name;
    ReplaceTable table;
    std::string src;
    std::string dest;
    std::string out;
  } cases[] = {
      {"empty source: one block of 0 bytes", Table(0, {{"a", "b"}}), "", "", kNotFound},
      {"no occurrence: copied unchanged", Table(0, {{"zz", "y"}}), "hello\r\n", "hello\r\n",
       kNotFound},
      {"XYZ with XY above XYZ", Table(1, {{"XYZ", "0"}, {"XY", "1"}}), "XYZ", "1Z",
       Report(1, "IN.TXT", "0")},
      {"XYZ with XYZ above XY", Table(1, {{"XY", "0"}, {"XYZ", "1"}}), "XYZ", "1",
       Report(1, "IN.TXT", "0")},
      {"AA in AAA", Table(0, {{"AA", "b"}}), "AAA", "bA", Report(0, "IN.TXT", "0")},
      {"unmatched bytes between and after", Table(0, {{"ab", "<>"}}), "xabyyabz", "x<>yy<>z",
       Report(0, "IN.TXT", "1") + Report(0, "IN.TXT", "5")},
      {"empty new texts remove a whole block: no not-found line", Table(0, {{"ab", ""}}), "ababab",
       "", Report(0, "IN.TXT", "0") + Report(0, "IN.TXT", "2") + Report(0, "IN.TXT", "4")},
      {"every old text empty", Table(1, {{"", "x"}, {"", "y"}}), "abc", "abc", kNotFound},
      {"pairs above NumUseStr untouched", Table(0, {{"q", "Q"}, {"a", "A"}}), "abc", "abc",
       kNotFound},
      {"29999 bytes are one block", Table(0, {{"#", ""}}), Gen(29999, 'x'), Gen(29999, 'x'),
       kNotFound},
      {"30000 bytes are two blocks", Table(0, {{"#", ""}}), Gen(30000, 'x'), Gen(30000, 'x'),
       kNotFound + kNotFound},
      {"59998 bytes are two full blocks", Table(0, {{"#", ""}}), Gen(59998, 'x'), Gen(59998, 'x'),
       kNotFound + kNotFound},
      {"occurrence across the block boundary is not found", Table(0, {{"XY", "-"}}),
       Gen(30010, 'x', {{29998, "XY"}}), Gen(30010, 'x', {{29998, "XY"}}), kNotFound + kNotFound},
      {"the last two bytes of a block are found", Table(0, {{"XY", "-"}}),
       Gen(30010, 'x', {{29997, "XY"}}), Gen(30009, 'x', {{29997, "-"}}),
       Report(0, "IN.TXT", "752D") + kNotFound},
      {"offset 5 of the second block", Table(0, {{"XY", "-"}}), Gen(30010, 'x', {{30004, "XY"}}),
       Gen(30009, 'x', {{30004, "-"}}), kNotFound + Report(0, "IN.TXT", "7534")},
      {"occurrence at 0 and ending at the last byte", Table(0, {{"XY", "-"}}),
       Gen(40, 'x', {{0, "XY"}, {38, "XY"}}), "-" + Gen(36, 'x') + "-",
       Report(0, "IN.TXT", "0") + Report(0, "IN.TXT", "26")},
      // Each byte its own, so that a byte a copy loses shows: runs and new
      // texts of 4, 9 and 17 bytes, one past each width the short copies use.
      {"runs and new texts one past each short copy's width",
       Table(2, {{"&", "ABCD"}, {"%", "ABCDEFGHI"}, {"#", "ABCDEFGHIJKLMNOPQ"}}),
       "abcd&abcdefghi%abcdefghijklmnopq#abcdefghijklmnopq",
       "abcdABCDabcdefghiABCDEFGHIabcdefghijklmnopqABCDEFGHIJKLMNOPQabcdefghijklmnopq",
       Report(0, "IN.TXT", "4") + Report(1, "IN.TXT", "E") + Report(2, "IN.TXT", "20")},
  };
  for (const auto& c : cases) {
    ResetMachine();
    StrSetZ(SrcName, "IN.TXT");
    EngineRun r = RunEngine(c.src, c.table);
    EXPECT_FALSE(r.ended) << c.name;
    EXPECT_EQ(r.stdOut, c.out) << c.name;
    EXPECT_EQ(r.dest, c.dest) << c.name;
  }
}

// Output larger than OutputBuffer: the destination is what an unbounded
// buffer would give, and every report line of the block comes first.
TEST_F(EngineTest, BlockOutputLargerThanTheBufferIsWrittenWhole) {
  struct {
    const char* name;
    ReplaceTable table;
    std::string src;
  } cases[] = {
      {"each A tripled", Table(0, {{"A", "AAA"}}), Gen(29999, 'A')},
      {"each A grown to 255 bytes, two blocks", Table(0, {{"A", std::string(255, 'n')}}),
       Gen(30500, 'A', {{7, "xyz"}, {29998, "zz"}})},
      {"growth, then unmatched tail past the limit", Table(0, {{"A", std::string(100, 'n')}}),
       Gen(700, 'A') + Gen(29299, 'b')},
      {"limit reached at unmatched bytes", Table(0, {{"A", std::string(100, 'n')}}),
       Gen(600, 'A') + Gen(10000, 'b') + "A" + Gen(19398, 'b')},
  };
  for (const auto& c : cases) {
    ResetMachine();
    StrSetZ(SrcName, "IN.TXT");
    // The destination is standard output, a device, so the order of report
    // lines and output bytes shows.
    Machine.outIsDevice = true;
    Machine.files["IN.TXT"] = c.src;
    NoteIo(PlatformOpenRead(Host("IN.TXT"), false, SourceFile));
    DestFile = kStdOut;
    FileSize = static_cast<int32_t>(c.src.size());
    ASSERT_TRUE(PlatformAllocBlock(SourceBuffer));
    ASSERT_TRUE(PlatformAllocBlock(OutputBuffer));
    Replacements = c.table;
    ASSERT_FALSE(EndsRun([] { ReplaceBlocks(); })) << c.name;

    std::string want;
    size_t largest = 0;  // the largest output of one block
    for (size_t start = 0; start < c.src.size(); start += 29999) {
      std::string block = c.src.substr(start, 29999);
      auto found = ReferenceScan(reinterpret_cast<const uint8_t*>(block.data()),
                                 static_cast<int>(block.size()), c.table);
      std::string output;
      size_t in = 0;
      for (auto f : found) {
        want += Report(f.second, "IN.TXT", Hex(static_cast<int32_t>(start) + f.first));
        output += block.substr(in, f.first - in) + Text(c.table.Pairs[f.second].NewText);
        in = f.first + c.table.Pairs[f.second].OldText.len;
      }
      if (found.empty()) want += kNotFound;
      output += block.substr(in);
      want += output;
      if (output.size() > largest) largest = output.size();
    }
    ASSERT_GT(largest, 65521u) << c.name;
    EXPECT_TRUE(Machine.out == want)
        << c.name << ": " << Machine.out.size() << " bytes, " << want.size() << " expected";
  }
}

// The writes that standard output makes of the report lines: toward a file
// a 128-byte write each time the buffer fills (lines are split across them)
// and the rest at the end; toward a device one write per line. A short
// write leaves 101 pending: the rest of that line and every later one are
// dropped, and the run ends after the line.
TEST_F(EngineTest, ReportLinesReachStandardOutputInTheSameWrites) {
  // Dense occurrences over three blocks, the middle one without any, and
  // positions whose digits vary the line lengths.
  std::string src = Gen(29999 * 3 + 500, '.');
  for (size_t at = 0; at < src.size(); at += 7) {
    if (at / 29999 != 1 && at + 2 <= src.size() && at / 29999 == (at + 1) / 29999) {
      src.replace(at, 2, "ab");
    }
  }
  ReplaceTable table = Table(1, {{"ab", "x"}, {"zz", ""}});
  struct {
    const char* name;
    bool device;
    size_t room;  // bytes standard output accepts
  } cases[] = {
      {"toward a file", false, static_cast<size_t>(-1)},
      {"toward a device", true, static_cast<size_t>(-1)},
      {"toward a full file", false, 300},
      {"toward a full device", true, 300},
  };
  for (const auto& c : cases) {
    ResetMachine();
    StrSetZ(SrcName, "LONGNAME.TXT");
    Machine.outIsDevice = c.device;
    Machine.outRoom = c.room;
    EngineRun r = RunEngine(src, table);

    // The lines the run writes, one output statement each.
    std::vector<std::string> lines;
    for (size_t start = 0; start < src.size(); start += 29999) {
      std::string block = src.substr(start, 29999);
      auto found = ReferenceScan(reinterpret_cast<const uint8_t*>(block.data()),
                                 static_cast<int>(block.size()), table);
      for (auto f : found) {
        lines.push_back(
            Report(f.second, "LONGNAME.TXT", Hex(static_cast<int32_t>(start) + f.first)));
      }
      if (found.empty()) lines.push_back(kNotFound);
    }
    std::vector<size_t> want;
    size_t total = 0;
    size_t held = 0;  // bytes in the 128-byte buffer
    bool failed = false;
    for (const std::string& line : lines) {
      for (size_t i = 0; i < line.size() && !failed; ++i) {
        if (++held == 128) {
          want.push_back(held);
          total += held;
          held = 0;
          failed = total > c.room;
        }
      }
      if (c.device && held > 0 && !failed) {
        want.push_back(held);
        total += held;
        held = 0;
        failed = total > c.room;
      }
      if (failed) break;
    }
    if (!failed && held > 0) want.push_back(held);  // written out at the end

    ASSERT_GT(lines.size(), 8000u);
    EXPECT_EQ(r.ended, c.room != static_cast<size_t>(-1)) << c.name;
    if (r.ended) {
      EXPECT_EQ(Machine.status, 101) << c.name;
      EXPECT_EQ(r.stdOut.substr(c.room), "Runtime error 101 at 0002:0201.\r\n") << c.name;
    }
    EXPECT_TRUE(Machine.outWrites == want)
        << c.name << ": " << Machine.outWrites.size() << " writes, " << want.size() << " expected";
  }
}

TEST_F(EngineTest, DirectoriesAreChangedBeforeEveryReadAndWrite) {
  SrcDirReached = MarkOf("C:\\START\\SUB");
  DestDirReached = MarkOf("C:\\START\\SUB\\OUT");
  EngineRun r = RunEngine(Gen(29999 * 2 + 3, 'x'), Table(0, {{"#", ""}}));
  EXPECT_FALSE(r.ended);
  std::vector<std::string> want;
  for (int block = 0; block < 3; ++block) {
    want.push_back("C:\\START\\SUB");
    want.push_back("C:\\START\\SUB\\OUT");
  }
  EXPECT_EQ(Machine.dirChanges, want);
}

// A stream has no size: it is read until a read delivers nothing, and gives
// the same blocks, report lines and output as a file of the same bytes.
TEST_F(EngineTest, StreamSourceGivesTheBlocksOfAFileOfTheSameBytes) {
  const ReplaceTable table = Table(0, {{"<X>", "[x]"}});
  for (size_t size :
       {size_t{0}, size_t{7}, size_t{29999}, size_t{29999 * 2}, size_t{29999 * 2 + 1}}) {
    std::string source = Gen(size, 'a', size > 29999 + 8 ? Puts{{29999 + 5, "<X>"}} : Puts{});
    ResetMachine();
    StrSetZ(SrcName, "IN.TXT");
    SourceIsStream = false;
    EngineRun file = RunEngine(source, table);
    ResetMachine();
    StrSetZ(SrcName, "IN.TXT");
    Machine.streams.insert("IN.TXT");
    SourceIsStream = true;
    EngineRun stream = RunEngine(source, table, 0);
    SourceIsStream = false;
    EXPECT_FALSE(stream.ended) << size;
    EXPECT_EQ(stream.stdOut, file.stdOut) << size;
    EXPECT_TRUE(stream.dest == file.dest) << size;
  }
}

// The copy keeps every occurrence across a boundary as it is; one line,
// kept for the end of the run, counts them by pair, as the scan of two
// blocks as one would have taken them, after the last occurrence of the
// block before.
TEST_F(EngineTest, OccurrencesAcrossBoundariesAreCountedInOneLine) {
  struct {
    const char* name;
    ReplaceTable table;
    std::string src;
    std::string dest;
    std::string line;  // empty: none
  } cases[] = {
      {"none across", Table(0, {{"XY", "-"}}), Gen(30010, 'x', {{100, "XY"}}),
       Gen(30009, 'x', {{100, "-"}}), ""},
      {"one at each boundary of three blocks", Table(0, {{"XYZ", "-"}}),
       Gen(29999 * 2 + 50, 'x', {{29998, "XYZ"}, {59996, "XYZ"}}),
       Gen(29999 * 2 + 50, 'x', {{29998, "XYZ"}, {59996, "XYZ"}}),
       "quendral: /in/IN.TXT: 2 occurrences of OldText0 crossed block boundaries and were left "
       "unreplaced"},
      {"two pairs overlapping at a boundary, and another pair at the next",
       Table(2, {{"YZW", "-"}, {"XYZ", "-"}, {"abcd", "-"}}),
       Gen(29999 * 2 + 50, 'x', {{29997, "XYZW"}, {59996, "abcd"}}),
       Gen(29999 * 2 + 50, 'x', {{29997, "XYZW"}, {59996, "abcd"}}),
       "quendral: /in/IN.TXT: 1 occurrence of OldText1 and 1 of OldText2 crossed block "
       "boundaries and were left unreplaced"},
      {"what the block's last occurrence took does not cross",
       Table(1, {{"YZW", "-"}, {"XYZ", "+"}}), Gen(30010, 'x', {{29996, "XYZW"}}),
       Gen(30008, 'x', {{29996, "+W"}}), ""},
      {"a stream's blocks alike", Table(0, {{"XYZ", "-"}}), Gen(30010, 'x', {{29998, "XYZ"}}),
       Gen(30010, 'x', {{29998, "XYZ"}}),
       "quendral: /in/IN.TXT: 1 occurrence of OldText0 crossed a block boundary and was left "
       "unreplaced"},
  };
  for (const auto& c : cases) {
    ResetMachine();
    StrSetZ(SrcName, "IN.TXT");
    StrSetZ(SrcFullName, "/in/IN.TXT");
    bool stream = std::string(c.name).find("stream") != std::string::npos;
    if (stream) Machine.streams.insert("IN.TXT");
    SourceIsStream = stream;
    Machine.files["IN.TXT"] = c.src;
    NoteIo(PlatformOpenRead(Host("IN.TXT"), false, SourceFile));
    bool created = false;
    NoteIo(PlatformCreate(Host("OUT.TXT"), kNoFile, DestFile, created));
    FileSize = stream ? 0 : static_cast<int32_t>(c.src.size());
    ASSERT_TRUE(PlatformAllocBlock(SourceBuffer));
    ASSERT_TRUE(PlatformAllocBlock(OutputBuffer));
    Replacements = c.table;
    EXPECT_FALSE(EndsRun([] { ReplaceBlocks(CrossingsLine::kAtEnd); })) << c.name;
    SourceIsStream = false;
    EXPECT_EQ(Machine.files["OUT.TXT"], c.dest) << c.name;
    std::vector<std::string> lines;
    if (!c.line.empty()) lines.push_back(c.line);
    EXPECT_EQ(Machine.stdErr, lines) << c.name;
  }
}

TEST_F(EngineTest, EmptyDirectoriesChangeNothing) {
  EngineRun r = RunEngine(Gen(30000, 'x'), Table(0, {{"x", "yy"}}));
  EXPECT_FALSE(r.ended);
  EXPECT_TRUE(Machine.dirChanges.empty());
  EXPECT_EQ(r.dest, Gen(60000, 'y'));
}

// Each with its line on standard error: what the step was doing, to which
// file, and why, in the host's words where it has them, else the system's.
TEST_F(EngineTest, FailuresEndTheRunAtTheirStep) {
  struct {
    const char* name;
    std::string src;
    ReplaceTable table;
    void (*arrange)();
    int64_t fileSize;
    std::string out;
    int status;
    std::string dest;
    std::string failure;
  } cases[] = {
      {"source directory gone", "abc", Table(0, {{"b", "B"}}),
       [] {
         SrcDirReached = MarkOf("C:\\GONE");
         Machine.dirCodes["C:\\GONE"] = 3;
       },
       -1, "Runtime error 003 at 0002:0003.\r\n", 3, "",
       "quendral: returning to the directory of /w/IN.TXT: Invalid directory specification"},
      {"destination directory gone: after the report lines", "abc", Table(0, {{"b", "B"}}),
       [] {
         DestDirReached = MarkOf("C:\\GONE");
         Machine.dirCodes["C:\\GONE"] = 3;
         Machine.failedCode = 3;
         Machine.failedWhy = "No such file or directory";
       },
       -1, Report(0, "IN.TXT", "1") + "Runtime error 003 at 0002:0007.\r\n", 3, "",
       "quendral: returning to the directory of /w/OUT.TXT: No such file or directory"},
      {"source shorter than when it was opened", Gen(30005, 'a'), Table(0, {{"b", "B"}}), nullptr,
       30010, kNotFound + "Runtime error 100 at 0002:0005.\r\n", 100, Gen(29999, 'a'),
       "quendral: reading /w/IN.TXT: It ended before its size: it shrank while it was read"},
      {"destination not open", "abc", Table(0, {{"b", "B"}}), [] { DestFile = kNoFile; }, -1,
       Report(0, "IN.TXT", "1") + "Runtime error 103 at 0002:0008.\r\n", 103, "",
       "quendral: writing /w/OUT.TXT: File not open"},
      {"destination disk full", "abc", Table(0, {{"z", "Z"}}),
       [] {
         DestFile = kStdOut;
         StrClear(DestFullName);
         Machine.outRoom = 2;
       },
       -1, "abRuntime error 101 at 0002:0008.\r\n", 101, "",
       "quendral: writing standard output: Disk write error"},
      {"not-found line cannot be written", "abc", Table(0, {{"z", "Z"}}),
       [] {
         Machine.outIsDevice = true;
         Machine.outRoom = 4;
         Machine.failedCode = 101;
         Machine.failedWhy = "Broken pipe";
       },
       -1, "    Runtime error 101 at 0002:0103.\r\n", 101, "",
       "quendral: writing standard output: Broken pipe"},
  };
  for (const auto& c : cases) {
    ResetMachine();
    SrcDirReached = DirMark{};
    DestDirReached = DirMark{};
    StrSetZ(SrcName, "IN.TXT");
    StrSetZ(SrcFullName, "/w/IN.TXT");
    StrSetZ(DestFullName, "/w/OUT.TXT");
    Machine.files["IN.TXT"] = c.src;
    NoteIo(PlatformOpenRead(Host("IN.TXT"), false, SourceFile));
    bool created = false;
    NoteIo(PlatformCreate(Host("OUT.TXT"), kNoFile, DestFile, created));
    FileSize =
        static_cast<int32_t>(c.fileSize < 0 ? static_cast<int64_t>(c.src.size()) : c.fileSize);
    ASSERT_TRUE(PlatformAllocBlock(SourceBuffer));
    ASSERT_TRUE(PlatformAllocBlock(OutputBuffer));
    Replacements = c.table;
    if (c.arrange != nullptr) c.arrange();
    EXPECT_TRUE(EndsRun([] { ReplaceBlocks(); })) << c.name;
    EXPECT_EQ(Machine.status, c.status) << c.name;
    EXPECT_EQ(Machine.out, c.out) << c.name;
    EXPECT_EQ(Machine.files["OUT.TXT"], c.dest) << c.name;
    EXPECT_EQ(Machine.stdErr, std::vector<std::string>{c.failure}) << c.name;
  }
}

}  // namespace
