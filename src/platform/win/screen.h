// The text screen of a Windows console is standard error: the cells that
// the run writes are kept and shown at the end of the run as one line, so
// that the user's console keeps what it showed.
#pragma once

#include <windows.h>

// Writes the line the run wrote to the screen, ended by CR LF.
void ScreenEnd();
