#include "screen.h"

#include <windows.h>

#include "handles.h"
#include "platform/kept_screen.h"
#include "platform/platform.h"

namespace {

// The line and its CR LF, in the system's bytes and as wide characters.
char Bytes[kScreenColumns * kScreenRows + 2];
wchar_t Wide[kScreenColumns * kScreenRows + 2];

}  // namespace

// The screen is one line on standard error, ended by CR LF, whatever its
// length: a log keeps the line whole and can be searched for a name in it.
// A console is given the characters that the ANSI bytes stand for, so that
// it shows a name as Windows holds it; a file or a pipe gets the bytes.
void ScreenEnd() {
  const uint8_t* cells = nullptr;
  int n = KeptScreenCells(cells);
  if (n <= 0) return;
  HANDLE err = WinStdErr();
  DWORD done = 0;
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) {
    int w = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(cells), n, Wide,
                                kScreenColumns * kScreenRows);
    if (w < 0) w = 0;
    Wide[w++] = L'\r';
    Wide[w++] = L'\n';
    WriteConsoleW(err, Wide, static_cast<DWORD>(w), &done, nullptr);
    return;
  }
  __builtin_memcpy(Bytes, cells, static_cast<size_t>(n));
  Bytes[n] = '\r';
  Bytes[n + 1] = '\n';
  WriteFile(err, Bytes, static_cast<DWORD>(n + 2), &done, nullptr);
}
