/*
 * Checks file handles against the slot table; standard slots always pass.
 */
#include "handles.h"

HANDLE Slot[kSlots];

bool IsOpen(FileHandle h) {
  if (h < 0 || h >= kSlots) return false;
  return h < kFirstFileSlot || Slot[h] != nullptr;
}

HANDLE WinStdErr() { return Slot[2]; }
