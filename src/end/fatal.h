// The fatal error screen: a failure that the system can put into words.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Shows "Error: " and the message (cut to the port's kFatalMessageCap: 79
// bytes on DOS, whole elsewhere) as the error line, and ends the run with
// ErrCode mod 256.
[[noreturn]] void FatalError(const HostStr& message);
// A refusal that is no I/O failure: FatalError with `text` (and `name` after
// it) and `status` as the exit status.
[[noreturn]] void Refuse(const char* text, uint8_t status);
[[noreturn]] void Refuse(const char* text, const HostView& name, uint8_t status);
