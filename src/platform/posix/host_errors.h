// The one place that turns the host's errno values into the system's I/O
// result codes.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

uint16_t HostErrorCode(int err, HostOp op);
