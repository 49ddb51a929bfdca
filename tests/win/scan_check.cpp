// SCANCHK.EXE: the ways of scanning a block that a Windows build picks at
// run time (SSE2, AVX2 where the processor has them, and the plain scan),
// each against the generic scan, as the build's own compiler made them: for
// every block length 0 to 100 and every start position, over the pair sets
// that exercise the filters. Each block ends at the end of a readable page,
// before one that may not be read, so a way that reads at or beyond the
// block faults. Prints one line and ends with 0 when every way agrees.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "engine/scan.h"
#include "scan_cases.h"

namespace {

constexpr ScanUnit kUnits[] = {ScanUnit::kPlain, ScanUnit::kSse2, ScanUnit::kAvx2};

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
  for (ScanUnit u : kUnits) {
    if (ScanUnitAvailable(u)) {
      strcat(ways, " ");
      strcat(ways, ScanUnitName(u));
    }
  }
  for (const ScanCase& c : kScanCases) {
    ReplaceTable t;
    ScanCaseTable(c, t);
    for (uint16_t len = 0; len <= 100; ++len) {
      uint8_t* p = mem + page - len;
      for (uint16_t i = 0; i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = static_cast<uint8_t>(c.alphabet[(seed >> 16) % c.alphabetLen]);
      }
      for (ScanUnit u : kUnits) {
        if (!ScanUnitAvailable(u)) continue;
        ScanPlan plan;
        PrepareScan(t, u, plan);
        for (uint16_t start = 0; start <= len; ++start) {
          uint16_t wantPos = start;
          uint8_t wantPair = 0xEE;
          bool want = FindNextMatch(p, len, t, wantPos, wantPair);
          uint16_t pos = start;
          uint8_t pair = 0xEE;
          bool got = FindNextMatch(static_cast<const uint8_t*>(p), len, plan, pos, pair);
          if (got != want || pos != wantPos || (want && pair != wantPair)) {
            printf("scan_check: %s scan differs: %s, length %u from %u\n", ScanUnitName(u), c.name,
                   len, start);
            return 1;
          }
        }
      }
      ++blocks;
    }
  }
  printf("scan_check: %lu blocks, every start, the same results from the ways:%s\n", blocks, ways);
  return 0;
}
