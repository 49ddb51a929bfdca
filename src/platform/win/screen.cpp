#include "screen.h"

#include <windows.h>

#include "platform/platform.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;

bool Used = false;  // the mode was set: the run wrote to the screen
int Cursor = 0;     // linear cell of page 0's cursor
uint8_t Cell[kCells];
int LastCell = -1;  // highest cell written since the mode was set

void Put(HANDLE h, const void* bytes, DWORD n) {
  DWORD done = 0;
  WriteFile(h, bytes, n, &done, nullptr);
}

}  // namespace

void ScreenEnd() {
  if (!Used || LastCell < 0) return;
  HANDLE err = WinStdErr();
  // The cell address is linear: cells 80 and beyond continue on the next
  // row, as on a PC display.
  for (int row = 0; row * kColumns <= LastCell; ++row) {
    int from = row * kColumns;
    int to = from + kColumns <= LastCell + 1 ? from + kColumns : LastCell + 1;
    Put(err, Cell + from, static_cast<DWORD>(to - from));
    Put(err, "\r\n", 2);
  }
}

void PlatformSetTextMode() {
  Used = true;
  Cursor = 0;
  LastCell = -1;
  __builtin_memset(Cell, ' ', sizeof Cell);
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
