// The PC text screen on standard error. The cells of page 0 are kept, and
// written at the end of the run as one line: the cell address is linear, so
// columns 80 and beyond continue the row as on a PC display. On a terminal as
// elsewhere it is a line of text, so the user's screen and scroll-back are
// never cleared. Every byte is shown as its code page 437 glyph, so that
// none acts as a control code.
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

bool Used = false;    // the mode was set: the run wrote to the screen
int Cursor = 0;       // linear cell of page 0's cursor
uint8_t Cell[kCells];
int LastCell = -1;    // highest cell written since the mode was set

void Put(const char* s) {
  ssize_t ignored = write(STDERR_FILENO, s, strlen(s));
  (void)ignored;
}

}  // namespace

void ScreenEnd() {
  if (!Used) return;
  for (int i = 0; i <= LastCell; ++i) Put(kGlyph[Cell[i]]);
  Put("\n");
}

void PlatformSetTextMode() {
  Used = true;
  Cursor = 0;
  LastCell = -1;
  memset(Cell, ' ', sizeof Cell);
}

void PlatformSetCursor(uint8_t col, uint8_t row, uint8_t page) {
  if (page != 0) return;  // only page 0 is shown
  Cursor = row * kColumns + col;
}

void PlatformWriteCell(uint8_t ch, uint8_t /*attr*/, uint8_t page) {
  if (page != 0 || Cursor >= kCells) return;
  Cell[Cursor] = ch;
  if (Cursor > LastCell) LastCell = Cursor;
}
