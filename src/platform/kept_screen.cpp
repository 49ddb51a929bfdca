#include "platform/kept_screen.h"

#include "platform/platform.h"

namespace {

constexpr int kRows = kScreenRows;
constexpr int kCells = kScreenColumns * kRows;

bool Used = false;  // the mode was set: the run wrote to the screen
int Cursor = 0;     // linear cell of page 0's cursor
uint8_t Cell[kCells];
int LastCell = -1;  // highest cell written since the mode was set

}  // namespace

int KeptScreenCells(const uint8_t*& cells) {
  cells = Cell;
  return Used ? LastCell + 1 : -1;
}

void PlatformSetTextMode() {
  Used = true;
  Cursor = 0;
  LastCell = -1;
  __builtin_memset(Cell, ' ', sizeof Cell);
}

void PlatformSetCursor(uint8_t col, uint16_t row, uint8_t page) {
  if (page != 0) return;  // only page 0 is shown
  Cursor = row * kScreenColumns + col;
}

void PlatformWriteCell(uint8_t ch, uint8_t /*attr*/, uint8_t page) {
  if (page != 0 || Cursor >= kCells) return;
  Cell[Cursor] = ch;
  if (Cursor > LastCell) LastCell = Cursor;
}
