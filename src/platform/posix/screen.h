// The text screen on a POSIX host is standard error.
#pragma once

void ScreenStart();
// Shows what the run wrote to the screen where standard error is no terminal.
void ScreenEnd();
