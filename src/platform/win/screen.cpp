#include "screen.h"

#include <windows.h>

#include "console_rules.h"
#include "handles.h"
#include "platform/platform.h"

namespace {

// The lines the run ends with (the copy's last line, the error line, the
// failure line), where the core keeps them, and a line with its CR LF in
// the system's bytes and as wide characters.
const HostStr* EndLine = nullptr;
const HostStr* Line = nullptr;
const HostStr* FailureLine = nullptr;
char Bytes[sizeof(HostStr::bytes) + 2];
wchar_t Wide[sizeof(HostStr::bytes) + 2];
// Standard error is a file of the run: nothing more goes to it.
bool Silenced = false;

}  // namespace

void PlatformSetErrorLine(const HostStr& line) { Line = &line; }

void PlatformSilenceStdErr() { Silenced = true; }

void PlatformSetEndLine(const HostStr& line) { EndLine = &line; }

void PlatformSetFailureLine(const HostStr& line) { FailureLine = &line; }

void PlatformStdErrLine(const HostStr& line) { ScreenLineNow(line); }

// A line of standard error is one line ended by CR LF, whatever its
// length: a log keeps the line whole and can be searched for a name in it.
// A console is given the characters that the ANSI bytes stand for, so that
// it shows a name as Windows holds it; a file or a pipe gets the bytes.
void ScreenLineNow(const HostStr& line) {
  if (line.len == 0 || Silenced) return;
  HANDLE err = WinStdErr();
  DWORD done = 0;
  DWORD mode = 0;
  int n = static_cast<int>(line.len);
  if (GetConsoleMode(err, &mode)) {
    int w = MultiByteToWideChar(ConsoleCodePage(), 0, reinterpret_cast<const char*>(line.bytes), n,
                                Wide, static_cast<int>(sizeof(HostStr::bytes)));
    if (w < 0) w = 0;
    Wide[w++] = L'\r';
    Wide[w++] = L'\n';
    WriteConsoleW(err, Wide, static_cast<DWORD>(w), &done, nullptr);
    return;
  }
  __builtin_memcpy(Bytes, line.bytes, static_cast<size_t>(n));
  Bytes[n] = '\r';
  Bytes[n + 1] = '\n';
  WriteFile(err, Bytes, static_cast<DWORD>(n + 2), &done, nullptr);
}

unsigned ConsoleCodePage() {
  return ConsoleTextCodePage(GetACP(), GetOEMCP(), GetConsoleOutputCP());
}

void ScreenEnd() {
  if (EndLine != nullptr) ScreenLineNow(*EndLine);
  if (Line != nullptr) ScreenLineNow(*Line);
  if (FailureLine != nullptr) ScreenLineNow(*FailureLine);
}
