// What the folder of ways the build chose (generic/, x86/ or arm64/) gives
// the rest of the scan. Each folder defines these and ScanWayAvailable.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "scan/plan.h"

// The fastest way this machine has.
ScanWay FastestScanWay();

// Fills plan.vector for plan.way, one of the folder's vector ways, from the
// pairs in use of `table`.
void PrepareVectorPlan(const ReplaceTable& table, ScanPlan& plan);

// FindMatches over plain memory by plan.way, one of the folder's vector
// ways, for a plan with a text in use.
void FindMatchesByVector(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                         MatchList& list);

// FindMatches over plain memory by the scalar way (scan/generic/scalar.cpp), for a
// plan with a text in use.
void FindMatchesScalar(const uint8_t* src, uint16_t chunkLen, const ScanPlan& plan, uint16_t pos,
                       MatchList& list);
