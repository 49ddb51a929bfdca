// The one place that turns Win32 error codes (GetLastError) into the
// system's I/O result codes, and that keeps the last failure of Windows for
// the failure line (PlatformFailureReason). Pure: no Windows header, so the
// table is tested on any host.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The code of `err` met in `op`; kept as the last failure, with `err`.
uint16_t WinErrorCode(uint32_t err, HostOp op);
// A call that failed with `err` though the port gives `code` for it (a
// write that stops short: 101), or one the port refused itself, `why`
// saying why: kept as the last failure.
void NoteWinFailure(uint32_t err, uint16_t code);
void NoteOwnFailure(const char* why, uint16_t code);
// The last failure kept, where the port gave `code` for it: its Win32
// error, or the port's own words (`why`, `err` 0). False where another
// code was the last, or none.
bool LastFailure(uint16_t code, uint32_t& err, const char*& why);
