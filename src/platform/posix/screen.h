// The text screen on a POSIX host is standard error.
#pragma once

// Writes what the run put on the screen as one line, at the end of the run.
void ScreenEnd();
