// The error line on a POSIX host is a line of standard error.
#pragma once

// Writes the error line, when the run showed one, at the end of the run.
void ScreenEnd();
