// The messages for I/O result codes, as the user guide lists them (a test
// holds the two together).
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The message for `code`, with `srcName` or `destName` appended where the
// message names a file. False when the code has no message.
bool IoMessage(uint16_t code, const HostStr& srcName, const HostStr& destName, HostStr& message);
