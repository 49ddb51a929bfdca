// The Windows port's table of the run's files: a FileHandle is a slot of it,
// 0 to 2 the standard handles, the run's own files after them; what Windows
// tells of an open file's identity; and each slot's description.
#pragma once

#include <windows.h>

#include "in_place_rules.h"
#include "platform/platform.h"

// DOS gives a program 20 handles.
constexpr int kSlots = 20;
constexpr int kFirstFileSlot = 3;
extern HANDLE Slot[kSlots];

// Fills `slot` with `f`, which is described afresh at its first question.
void TakeSlot(FileHandle slot, HANDLE f);
// Empties `slot` (the run's own files): its handle, for the caller to close.
HANDLE ReleaseSlot(FileHandle slot);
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

// What Windows tells of an open file, each fact asked at the first question
// of it and kept while the file is open: what a file is does not change, so
// the answers agree with one another.
struct Described {
  HANDLE f = nullptr;
  bool typed = false;
  DWORD type = FILE_TYPE_UNKNOWN;
  int8_t index = 0;   // 1: `indexId` holds it; -1: Windows gives none; 0: not asked
  int8_t idInfo = 0;  // the same for `idInfoId`
  FileId indexId = {};
  FileId idInfoId = {};
};
// The description of slot `h`'s file (an open slot).
Described& DescriptionOf(FileHandle h);
// GetFileType's answer.
DWORD TypeOf(Described& d);
// IndexIdOf's and FileIdInfoOf's answers.
bool IndexIdOf(Described& d, FileId& id);
bool FileIdInfoOf(Described& d, FileId& id);
