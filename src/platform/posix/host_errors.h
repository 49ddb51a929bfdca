// The one place that turns the host's errno values into the system's I/O
// result codes, and that keeps the last failure of the host for the
// failure line (PlatformFailureReason).
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The code of `err` met in `op`; kept as the last failure, with `err`.
uint16_t HostErrorCode(int err, HostOp op);
// A call that failed with `err` though the port gives `code` for it (a
// write that stops short: 101), or one the port refused itself, `why`
// saying why: kept as the last failure.
void NoteHostFailure(int err, uint16_t code);
void NoteOwnFailure(const char* why, uint16_t code);
