// Editing in place on Windows, in a folder others may control: the name
// walked one component at a time, each folder on the way held so that it
// cannot be renamed or removed meanwhile, a reparse point met on the way
// followed only where its owner is the caller, an administrator or SYSTEM;
// the file held without write sharing and locked against another run while
// it is edited; the new file made with the original's DACL, and put in
// place by ReplaceFileW only while the name still reaches the unchanged
// file; what is done where ReplaceFileW fails halfway; and the new file's
// removal when the run ends before it is in place.
#pragma once

#include <windows.h>

#include "platform/platform.h"

// `full` is the name's full path in its long form ("\\?\C:\...");
// `shown` the name as the user gave it, for a warning (it is copied). On
// kFit, `file` is a handle of its own for the run to read the file through;
// the lock and the folders stay with this file's state until InPlaceReplace
// or the end of the run.
InPlaceFit InPlaceOpen(const wchar_t* full, const HostStr& shown, HANDLE& file, uint16_t& code);
uint16_t InPlaceCreate(HANDLE& file);
uint16_t InPlaceReplace(HANDLE file, bool& changed);
// The run ends: a new file not yet put in place is removed.
void InPlaceAbandon();
