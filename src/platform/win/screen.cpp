#include "screen.h"

#include <windows.h>

#include "handles.h"
#include "platform/kept_screen.h"
#include "platform/platform.h"

namespace {

void Put(HANDLE h, const void* bytes, DWORD n) {
  DWORD done = 0;
  WriteFile(h, bytes, n, &done, nullptr);
}

}  // namespace

void ScreenEnd() {
  const uint8_t* cells = nullptr;
  int n = KeptScreenCells(cells);
  if (n <= 0) return;
  HANDLE err = WinStdErr();
  // The cell address is linear: cells 80 and beyond continue on the next
  // row, as on a PC display.
  for (int from = 0; from < n; from += kScreenColumns) {
    int to = from + kScreenColumns <= n ? from + kScreenColumns : n;
    Put(err, cells + from, static_cast<DWORD>(to - from));
    Put(err, "\r\n", 2);
  }
}
