// The ways of a program whose processor has no vector way here (the DOS
// program, a 386 in real mode, and every Linux architecture but x86 and
// 64-bit ARM): the scalar way alone.
#include "scan/ways.h"

bool ScanWayAvailable(ScanWay way) { return way == ScanWay::kScalar; }

ScanWay FastestScanWay() { return ScanWay::kScalar; }

// No plan is made for a way this program does not have.
void PrepareVectorPlan(const ReplaceTable&, ScanPlan&) {}

void FindMatchesByVector(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                         MatchList& list) {
  FindMatchesScalar(src, chunkLen, plan, pos, list);
}
