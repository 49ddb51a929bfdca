// The check that follows each reported step.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Takes the pending result into ErrCode; a code with a message ends the run
// through FatalError, any other code returns with ErrCode holding it.
void CheckIo();
