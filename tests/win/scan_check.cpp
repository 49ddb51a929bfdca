// SCANCHK.EXE: the ways of scanning a block that a Windows build picks at
// run time (SSE2, AVX2 where the processor has them, and the scalar way),
// each against the rules, as the build's own compiler made them: for
// every block length 0 to 100 and every start position, over the pair sets
// that exercise the filters. Each block ends at the end of a readable page,
// before one that may not be read, so a way that reads at or beyond the
// block faults. Prints one line and ends with 0 when every way agrees.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "scan/scan.h"
#include "scan_cases.h"

namespace {

constexpr ScanWay kWays[] = {ScanWay::kScalar, ScanWay::kSse2, ScanWay::kAvx2};

}  // namespace

int main() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  DWORD page = si.dwPageSize;
  uint8_t* mem = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  DWORD old = 0;
  if (mem == nullptr || !VirtualProtect(mem + page, page, PAGE_NOACCESS, &old)) {
    printf("scan_check: no guarded page\n");
    return 2;
  }
  uint32_t seed = 7;
  unsigned long blocks = 0;
  char ways[32] = "";
  for (ScanWay u : kWays) {
    if (ScanWayAvailable(u)) {
      strcat(ways, " ");
      strcat(ways, ScanWayName(u));
    }
  }
  for (const ScanCase& c : kScanCases) {
    ReplaceTable t;
    ScanCaseTable(c, t);
    for (uint16_t len = 0; len <= 100; ++len) {
      uint8_t* p = mem + page - len;
      for (uint16_t i = 0; i < len; ++i) p[i] = NextScanByte(c, seed);
      for (ScanWay u : kWays) {
        if (!ScanWayAvailable(u)) continue;
        ScanPlan plan;
        PrepareScan(t, u, plan);
        int32_t start = FirstStartThatDiffers(p, len, t, [&](uint16_t& pos, uint8_t& pair) {
          return FindMatch(static_cast<const uint8_t*>(p), len, plan, pos, pair);
        });
        if (start >= 0) {
          printf("scan_check: %s scan differs: %s, length %u from %ld\n", ScanWayName(u), c.name,
                 len, static_cast<long>(start));
          return 1;
        }
      }
      ++blocks;
    }
  }
  printf("scan_check: %lu blocks, every start, the same results from the ways:%s\n", blocks, ways);
  return 0;
}
