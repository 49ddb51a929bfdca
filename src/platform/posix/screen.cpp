// The PC text screen on standard error. On a terminal, an 80x25 screen is
// emulated with control sequences: the cell address is linear, so columns 80
// and beyond continue on the next row as on a PC display. Elsewhere the cells
// are kept and written at the end of the run as one line. Every byte is shown
// as its code page 437 glyph, so that none acts as a control code.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/platform.h"
#include "screen.h"

namespace {

const char* const kGlyph[256] = {
#include "cp437.inc"
};

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;

bool Terminal = false;
bool Used = false;    // the mode was set: the run wrote to the screen
int Cursor = 0;       // linear cell of page 0's cursor
uint8_t Cell[kCells];
int LastCell = -1;    // highest cell written since the mode was set

void Put(const char* s) {
  ssize_t ignored = write(STDERR_FILENO, s, strlen(s));
  (void)ignored;
}

void MoveTerminalCursor() {
  char seq[32];
  snprintf(seq, sizeof seq, "\x1b[%d;%dH", Cursor / kColumns + 1, Cursor % kColumns + 1);
  Put(seq);
}

}  // namespace

void ScreenStart() { Terminal = isatty(STDERR_FILENO) == 1; }

void ScreenEnd() {
  if (!Used || Terminal) return;
  for (int i = 0; i <= LastCell; ++i) Put(kGlyph[Cell[i]]);
  Put("\n");
}

void PlatformSetTextMode() {
  Used = true;
  Cursor = 0;
  LastCell = -1;
  memset(Cell, ' ', sizeof Cell);
  if (Terminal) Put("\x1b[H\x1b[2J");
}

void PlatformSetCursor(uint8_t col, uint8_t row, uint8_t page) {
  if (page != 0) return;  // only page 0 is shown
  Cursor = row * kColumns + col;
  if (Terminal) MoveTerminalCursor();
}

void PlatformWriteCell(uint8_t ch, uint8_t /*attr*/, uint8_t page) {
  if (page != 0 || Cursor >= kCells) return;
  Cell[Cursor] = ch;
  if (Cursor > LastCell) LastCell = Cursor;
  if (Terminal) {
    Put(kGlyph[ch]);
    MoveTerminalCursor();  // the cursor stays on its cell
  }
}
