// The drives of Windows with a current directory each, as DOS has them:
// Windows keeps the current directory of each drive but the current one in
// the hidden "=X:" variables, and the port keeps them up to date itself.
#pragma once

#include <stdint.h>
#include <windows.h>

// Whether Windows has the drive of this letter (either case).
bool DriveExists(uint8_t drive);
// The current directory, whole, into out (kWideCap characters); 0 when
// Windows gives none.
DWORD CurrentDir(wchar_t* out);
// Notes the current directory as its drive's own, after every change.
void KeepDriveDir();
// Makes the drive current, in the directory it had when the run last left
// it (its root the first time); kIoBadDrive when Windows lacks it.
uint16_t SelectDrive(uint8_t letter);
