// The DOS services that only the test runner (RUNNER.EXE) uses: running a
// program and taking its status, standard handles moved around it, and
// memory and the text screen seen directly. QUENDRAL.EXE has none of them.
#pragma once

#include <stdint.h>

#include "dosio.h"

enum : uint8_t { kDosOpenWrite = 1 };

// Sets count bytes of segment seg from off on to value.
void FarFill(uint16_t seg, uint16_t off, uint8_t value, uint16_t count);

// 45h (new handle for the same file) and 46h (make target refer to handle's
// file, closing target first).
DosError DosDup(uint16_t handle, uint16_t* copy);
DosError DosForceDup(uint16_t handle, uint16_t target);
// 4B00h: load and run program (full name with extension).  tail is the
// command tail as DOS stores it: a count byte, up to 126 bytes, CR.  The
// child gets the environment block at environment:0 (a list of ASCIZ
// strings ended by an empty one; DOS copies it and appends the program's
// name), or a copy of this program's environment when environment is 0,
// and inherits its handles.  All registers, FS and GS included, are
// restored afterwards.
DosError DosExec(const char* program, const uint8_t* tail, uint16_t environment);
// 4Dh: AL = exit status of the last child, AH = how it ended (0 normal,
// 1 Ctrl-C, 2 critical error, 3 resident).  Only meaningful right after a
// successful DosExec: DOS keeps the previous value when EXEC fails.
uint16_t DosGetReturnCode();

// Text-mode screen of page 0 in colour modes: B800:0000, two bytes a cell
// (character, attribute), 80 cells a row.
enum : uint16_t { TextScreenSegment = 0xB800 };
