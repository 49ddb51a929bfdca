// The output statements of the block loop held behind the destination's
// gathered writes (see "The block loop's requests" in platform/platform.h),
// and what becomes of both at every end of a run: the run ends where one
// read and one write a block would have ended it, with the same bytes in the
// destination and on standard output.
//
// Where the port gathers the block writes, a statement made while a write
// before it has not reached the file waits, in order, until it has; a
// statement whose writes fail once its turn comes ends the run as it would
// have at once, the destination cut back to the blocks written before it. A
// gathered write that fails ends the run as the failing block write, and the
// statements behind it never leave. Standard output that keeps nothing
// (PlatformStdOutDiscards) has nothing to wait for.
#pragma once

#include <stdint.h>

#include "io/locations.h"
#include "platform/platform.h"

// Before the first block of a copy from `source` to `dest`.
void BeginBlocks(FileHandle source, FileHandle dest);
// After the last block: the gathered writes and the statements behind them
// go out; a failure of either ends the run.
void EndBlocks();
// OutStatement's first step: true where the statement waits behind a
// gathered write. Statements whose turn has come go out first.
bool HoldStatement(const uint8_t* p, uint32_t n, RunLocation where);
// At every end of a run, before standard output's buffer is written out:
// the writes the port holds go out, and the statements up to the first
// block they did not store. `blockWriteFailed`: the run ends at a block
// write that failed, after which nothing more is written. An end that one
// write a block would have met first (a failed write, a failed statement)
// takes the place of this one.
void SettleBlocks(bool blockWriteFailed);
