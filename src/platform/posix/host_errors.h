// The one place that turns the host's errno values into the system's I/O
// result codes.
#pragma once

#include <stdint.h>

enum class HostOp { Dir, Open, Create, Read, Write, Other };

uint16_t HostErrorCode(int err, HostOp op);
