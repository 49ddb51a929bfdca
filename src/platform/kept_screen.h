// The PC text screen of a host that has none (POSIX, a Windows console): the
// cells of page 0 are kept as the run writes them, through the contract's
// text-screen operations (PlatformSetTextMode, PlatformSetCursor,
// PlatformWriteCell, defined in kept_screen.cpp), and the port shows them at
// the end of the run in its own way.
#pragma once

#include <stdint.h>

// The cells from the top left one through the highest one written since the
// mode was last set: their number, and `cells` at the first. The cell
// address is linear, so cells 80 and beyond continue on the next row, as on
// a PC display. -1 when the run never set the mode.
int KeptScreenCells(const uint8_t*& cells);
