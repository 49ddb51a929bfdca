// The error line on a POSIX host is a line of standard error.
#pragma once

#include "platform/platform.h"

// Writes the lines the run set to end with (the copy's last line, the
// error line, the failure line), at the end of the run.
void ScreenEnd();
// Writes `line` as one line of standard error now, shown as the error line
// is (a warning that the run goes on after).
void ScreenLineNow(const HostStr& line);
