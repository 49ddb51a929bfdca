// The error line of a Windows console program is a line of standard error,
// written at the end of the run, so that the user's console keeps what it
// showed; a warning is a line of standard error at once.
#pragma once

#include "platform/platform.h"

// Writes `line` on standard error at once, ended by CR LF, unless standard
// error was silenced (PlatformSilenceStdErr).
void ScreenLineNow(const HostStr& line);
// Writes the error line, when the run showed one, ended by CR LF.
void ScreenEnd();
