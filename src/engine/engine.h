// The replacement engine: copies the source to the destination block by
// block, replacing and reporting every occurrence.
#pragma once

#include <stdint.h>

// When the line of the occurrences a copy left across block boundaries is
// written (a host with lines of its own on standard error): at once, or
// as the run ends, after the report (the copy of a run that ends after it).
enum class CrossingsLine : uint8_t { kNow, kAtEnd };

// Requires both files open at their start, FileSize, the directories that
// setup reached, both block buffers and the filled replacement table.
void ReplaceBlocks(CrossingsLine line = CrossingsLine::kNow);
