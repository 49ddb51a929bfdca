// The one place that turns Win32 error codes (GetLastError) into the
// system's I/O result codes. Pure: no Windows header, so the table is tested
// on any host.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

uint16_t WinErrorCode(uint32_t err, HostOp op);
