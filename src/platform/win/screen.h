// The text screen of a Windows console is standard error: the cells that
// the run writes are kept and shown at the end of the run, row by row, so
// that the user's console keeps what it showed.
#pragma once

#include <windows.h>

// Writes the rows the run wrote to the screen, each ended by CR LF.
void ScreenEnd();
