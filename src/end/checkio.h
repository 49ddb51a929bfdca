// The messages for I/O result codes, and the check that follows each
// reported step.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The message for `code`, with `srcName` or `destName` appended where the
// message names a file. False when the code has no message.
bool IoMessage(uint16_t code, const HostStr& srcName, const HostStr& destName, HostStr& message);
// Takes the pending result into ErrCode; a code with a message ends the run
// through FatalError, any other code returns with ErrCode holding it.
void CheckIo();
