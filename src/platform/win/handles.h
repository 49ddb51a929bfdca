// The Windows port's table of the run's files: a FileHandle is a slot of it,
// 0 to 2 the standard handles, the run's own files after them.
#pragma once

#include <windows.h>

#include "platform/platform.h"

// DOS gives a program 20 handles.
constexpr int kSlots = 20;
constexpr int kFirstFileSlot = 3;
extern HANDLE Slot[kSlots];

bool IsOpen(FileHandle h);
// Standard error as the port holds it (see PlatformStart): the screen.
HANDLE WinStdErr();
