// The Windows port's table of the run's files: a FileHandle is a slot of it,
// 0 to 2 the standard handles, the run's own files after them; and what
// Windows tells of an open file's identity.
#pragma once

#include <windows.h>

#include "in_place_rules.h"
#include "platform/platform.h"

// DOS gives a program 20 handles.
constexpr int kSlots = 20;
constexpr int kFirstFileSlot = 3;
extern HANDLE Slot[kSlots];

bool IsOpen(FileHandle h);
// A free slot of the run's own files, or kNoFile.
FileHandle FreeSlot();
// Standard error as the port holds it (see PlatformStart): the screen.
HANDLE WinStdErr();

// The identity of an open file as GetFileInformationByHandle gives it.
bool IndexIdOf(HANDLE f, FileId& id);
// The identity as FileIdInfo gives it, where the former fails on a handle
// (Windows 8 and later; Wine, for a handle a Unix shell redirected).
bool FileIdInfoOf(HANDLE f, FileId& id);
// The first of the two that Windows gives: for one file opened twice by
// its name, the same way both times.
bool FileIdOf(HANDLE f, FileId& id);
