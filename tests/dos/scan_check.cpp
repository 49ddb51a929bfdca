// SCANCHK.EXE: the DOS build's scan of a block buffer (a DOS memory block of
// its own, searched with REPNE SCASB where one byte begins every text in use
// and with LODSB/XLAT otherwise) against the rules over a copy in the
// program's own memory: for every block length 0 to 100 and every start
// position, over the pair sets that exercise both searches. The bytes after
// each block begin texts in use, so a search that reads past the block gives
// a result of its own. Writes one line to C:\SCANCHK.OUT and ends with 0
// when every scan agrees.
#include <stdint.h>

#include "dosio.h"
#include "platform/platform.h"
#include "scan/scan.h"
#include "scan_cases.h"
#include "textout.h"

namespace {

constexpr uint16_t kBlock = 128;
uint8_t Near[kBlock];
ReplaceTable Table;
ScanPlan Plan;

void Line(const char* a, const char* b) {
  PutText(1, a);
  PutText(1, b);
}

}  // namespace

extern "C" int DosMain() {
  uint16_t seg = 0;
  uint16_t largest = 0;
  if (DosAlloc(kBlock / 16, &seg, &largest) != 0) {
    PutText(1, "scan_check: no memory block");
    PutNewLine(1);
    return 2;
  }
  BlockBuf block{seg};
  uint32_t seed = 7;
  uint32_t blocks = 0;
  for (const ScanCase& c : kScanCases) {
    ScanCaseTable(c, Table);
    PrepareScan(Table, ScanWay::kScalar, Plan);
    for (uint16_t len = 0; len <= 100; ++len) {
      for (uint16_t i = 0; i < kBlock; ++i) {
        uint8_t b = NextScanByte(c, seed);
        // Past the block: the first byte of the first text, where there is one.
        Near[i] = i < len || c.pairs[0].len == 0 ? b : static_cast<uint8_t>(c.pairs[0].old[0]);
      }
      BlockPut(block, 0, Near, kBlock);
      int32_t start = FirstStartThatDiffers(Near, len, Table, [&](uint16_t& pos, uint8_t& pair) {
        return FindMatch(block, len, Plan, pos, pair);
      });
      if (start >= 0) {
        Line("scan_check: the block buffer's scan differs: ", c.name);
        PutText(1, ", length ");
        PutDec(1, len);
        PutText(1, " from ");
        PutDec(1, static_cast<uint32_t>(start));
        PutNewLine(1);
        return 1;
      }
      ++blocks;
    }
  }
  PutText(1, "scan_check: ");
  PutDec(1, blocks);
  PutText(1, " blocks, every start, the same results from the block buffer's scan");
  PutNewLine(1);
  DosFree(seg);
  return 0;
}
