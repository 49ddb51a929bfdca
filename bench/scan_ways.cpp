// The ways of scanning a block, timed against each other on this machine
// from the same source: the rules (every position, every pair, as
// the scalar way was before it passed over bytes), the scalar way (the tables
// of first bytes and of two bytes), and the vector ways this machine has.
// Each scans the same text, block by block, for 1, 5 and 10 pairs that do
// not occur; the figure is the best of five runs, and the ratio is to the
// rules of the same run. bench/scan_ways.sh builds and runs it.
//
//   scan_ways TEXT
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "scan/scan.h"
#include "scan_cases.h"

namespace {

constexpr uint16_t kBlock = 29999;
constexpr int kRuns = 5;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The occurrences found over the whole text, so that no scan is optimised
// away, and the best time of kRuns, scanning with `way`: the table itself
// (the rules) or a plan.
template <typename Way>
double Best(const std::vector<uint8_t>& text, const Way& way, unsigned long& found) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    found = 0;
    double start = Now();
    for (size_t at = 0; at < text.size(); at += kBlock) {
      uint16_t len = static_cast<uint16_t>(text.size() - at < kBlock ? text.size() - at : kBlock);
      uint16_t pos = 0;
      uint8_t pair = 0;
      const uint8_t* block = text.data() + at;
      while (pos < len && Find(block, len, way, pos, pair)) {
        ++found;
        ++pos;
      }
    }
    double took = Now() - start;
    if (took < best) best = took;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: scan_ways TEXT\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (f == nullptr) {
    perror(argv[1]);
    return 2;
  }
  std::vector<uint8_t> text;
  uint8_t buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.insert(text.end(), buf, buf + n);
  fclose(f);
  // Words of the text's kind that it never holds.
  const char* olds[] = {"colourz", "favourz",    "centrez",   "theatrez",  "honourz",
                        "labourz", "neighbourz", "travellez", "organisez", "realisez"};
  printf("| Pairs | Way | MB/s | × the rules |\n|---:|---|---:|---:|\n");
  for (int pairs : {1, 5, 10}) {
    static ReplaceTable table;
    memset(&table, 0, sizeof table);
    table.NumUseStr = static_cast<uint8_t>(pairs - 1);
    for (int k = 0; k < pairs; ++k) {
      ShortStr& old = table.Pairs[k].OldText;
      old.len = static_cast<uint8_t>(strlen(olds[k]));
      memcpy(old.bytes, olds[k], old.len);
    }
    unsigned long found = 0;
    double rules = Best(text, table, found);
    double mb = static_cast<double>(text.size()) / 1e6;
    printf("| %d | the rules | %.0f | 1.00 |\n", pairs, mb / rules);
    for (ScanWay u : {ScanWay::kScalar, ScanWay::kSse2, ScanWay::kAvx2, ScanWay::kNeon}) {
      if (!ScanWayAvailable(u)) continue;
      static ScanPlan plan;
      PrepareScan(table, u, plan);
      unsigned long got = 0;
      double took = Best(text, plan, got);
      if (got != found) {
        fprintf(stderr, "scan_ways: the %s way found %lu, the rules %lu\n", ScanWayName(u), got,
                found);
        return 1;
      }
      printf("| %d | %s | %.0f | %.2f |\n", pairs, ScanWayName(u), mb / took, rules / took);
    }
  }
  return 0;
}
