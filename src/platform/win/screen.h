// The error line of a Windows console program is a line of standard error,
// written at the end of the run, so that the user's console keeps what it
// showed; the run's other lines there go the same way, and a warning is a
// line of standard error at once.
#pragma once

#include "platform/platform.h"

// Writes the lines the run set to end with (the copy's last line, the
// error line, the failure line), at the end of the run.
void ScreenEnd();
// Writes `line` as one line of standard error now, ended by CR LF, unless
// standard error was silenced (PlatformSilenceStdErr); the one writer of
// the port's lines there.
void ScreenLineNow(const HostStr& line);
// The code page the system's bytes are read in for a console: the
// program's own (ConsoleTextCodePage).
unsigned ConsoleCodePage();
