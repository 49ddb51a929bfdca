#pragma once

#include "common/replace_table.h"
#include "scan/plan.h"
#include "scan/toolkit.h"

// From this many distinct sets of leading bytes on, the nibble masks are
// cheaper than the compares.
constexpr uint8_t kNibblesFrom = 3;

// Fills the nibble masks of plan.vector (lowNibble, highNibble, bucketPairs
// and loadsPast) from the non-empty OldTexts in use of `table`: one bucket
// per text, and while there are more than eight, the two whose union lets
// the fewest strings through are joined.
void PrepareNibbles(const ReplaceTable& table, VectorPlan& plan);
