// The error line of a Windows console program is a line of standard error,
// written at the end of the run, so that the user's console keeps what it
// showed.
#pragma once

#include <windows.h>

// Writes the error line, when the run showed one, ended by CR LF.
void ScreenEnd();
