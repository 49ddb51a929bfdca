// DOS services on a Windows console, on the Win32 API alone: the command
// line split as every console program's is, the environment, drives with a
// current directory each, files by DOS's rules with names and paths kept
// whole, Ctrl-C and Ctrl-Break seen at the service calls. Here the entry,
// the start and the end, the command line and the environment, the
// directories, the memory, standard output and the console; the files of a
// run in files.cpp, their identities and full names in identity.cpp, the
// failure line's reason in failure_reason.cpp, the edit in place in
// in_place.cpp (with in_place_walk.cpp and in_place_replace.cpp), the error
// line in screen.cpp.
//
// The system works in bytes of the ANSI code page, as a console program's
// names and report lines are. The port reads the command line and the
// environment in Windows' wide characters and gives the system their ANSI
// bytes without a best-fit substitute: a character the code page cannot hold
// becomes "?", which no Windows name may hold, so such a name is refused by
// Windows and never becomes another one. Names go back to Windows in wide
// characters, a path past MAX_PATH in its long form ("\\?\").
#include "platform/platform.h"

#include <windows.h>

#include "break_watch.h"
#include "console_rules.h"
#include "drive_dirs.h"
#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place.h"
#include "port.h"
#include "screen.h"

// The C run time gives main() its arguments after wildcard expansion; the
// port reads the command line itself, so none is made.
int _dowildcard = 0;

namespace {

const wchar_t* Tail = L"";
bool StdOutDevice = false;
UINT SavedErrorMode = 0;

}  // namespace

// Standard output is a console: it is given characters, not bytes.
bool StdOutConsole = false;

// The longest path and command line of Windows, in wide characters with the
// NUL, and the buffers the port turns names and arguments into: one call at a
// time uses them.
wchar_t WideBuf[kWideCap];
wchar_t FullBuf[kWideCap];
wchar_t LongBuf[kWideCap];
wchar_t ArgBuf[kWideCap];

// Wide characters as the system's bytes: the ANSI code page without a
// best-fit substitute (a character it cannot hold becomes "?").
void ToSystemBytes(const wchar_t* w, size_t n, HostStr& out) {
  StrClear(out);
  if (n == 0) return;
  DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int got =
      WideCharToMultiByte(CP_ACP, flags, w, static_cast<int>(n), reinterpret_cast<char*>(out.bytes),
                          static_cast<int>(kHostStrCap), nullptr, nullptr);
  out.len = got > 0 ? static_cast<HostLen>(got) : 0;
}

// A name or path of the system's as Windows takes it: wide characters,
// NUL-terminated, and where its full path is MAX_PATH or longer, that full
// path in its long form, which reaches past MAX_PATH (PathForWindows).
const wchar_t* HostPath(const HostStr& s) {
  int n = s.len == 0 ? 0
                     : MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(s.bytes),
                                           static_cast<int>(s.len), WideBuf, kWideCap - 1);
  WideBuf[n > 0 ? n : 0] = L'\0';
  DWORD full = GetFullPathNameW(WideBuf, kWideCap, FullBuf, nullptr);
  return PathForWindows(WideBuf, FullBuf, full, LongBuf, kWideCap);
}

// A name that begins with a drive letter names an existing drive.
bool DriveOfNameExists(const HostStr& name) {
  return name.len < 2 || name.bytes[1] != ':' || DriveExists(name.bytes[0]);
}

// --- Entry -------------------------------------------------------------------

int main() {
  PlatformStart();
  RunQuendral();
}

// --- Start and end -----------------------------------------------------------

void PlatformStart() {
  // A standard handle that the caller did not give (a program started
  // without a console or handles) is the NUL device, as on the Linux build:
  // the copy is still made and the status still tells.
  constexpr DWORD kStd[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < kFirstFileSlot; ++i) {
    Slot[i] = GetStdHandle(kStd[i]);
    if (Slot[i] == nullptr || Slot[i] == INVALID_HANDLE_VALUE) {
      Slot[i] = CreateFileA("NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
  }
  Tail = CommandTail(GetCommandLineW());
  // No dialog box for a drive that is not ready: the call fails instead, as
  // under DOS with the critical-error handler in place.
  SavedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  StartBreakWatch();
  StdOutDevice = TypeOf(DescriptionOf(kStdOut)) == FILE_TYPE_CHAR;
  DWORD mode = 0;
  StdOutConsole = GetConsoleMode(Slot[1], &mode) != 0;
  KeepDriveDir();
}

void PlatformExit(uint8_t status) {
  InPlaceAbandon();
  ScreenEnd();
  StopBreakWatch();
  SetErrorMode(SavedErrorMode);
  ExitProcess(status);
}

// --- Command line and environment ------------------------------------------

uint32_t PlatformArgCount() { return CommandArgCount(Tail); }

// Windows keeps arguments and the environment in UTF-16: the view is of
// their bytes in the program's code page, made in a buffer of this port's
// for each call.
HostView PlatformArg(uint32_t n) {
  static HostStr arg;
  size_t len = 0;
  StrClear(arg);
  if (CommandArg(Tail, n, ArgBuf, kWideCap, len)) {
    ToSystemBytes(ArgBuf, len < kWideCap ? len : kWideCap, arg);
  }
  return ViewOf(arg);
}

HostView PlatformGetEnv(const char* name) {
  static HostStr value;
  StrClear(value);
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return ViewOf(value);
  for (const wchar_t* e = block; *e != L'\0'; e += lstrlenW(e) + 1) {
    if (EnvEntryIs(e, name)) {
      const wchar_t* v = e + __builtin_strlen(name) + 1;
      ToSystemBytes(v, static_cast<size_t>(lstrlenW(v)), value);
      break;
    }
  }
  FreeEnvironmentStringsW(block);
  return ViewOf(value);
}

// --- Directories -------------------------------------------------------------

// A mark is the full path, drive letter first; returning to it selects that
// drive again.
uint16_t PlatformMarkDir(DirMark& mark) {
  CheckBreak();
  mark.path[0] = L'\0';
  wchar_t* cur = FullBuf;
  DWORD n = CurrentDir(cur);
  // Removed while the caller stood in it (Windows itself forbids that; a
  // host below Wine does not): no name leads there.
  DWORD attributes = n == 0 || n >= kDirMarkCap ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(cur);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    NoteOwnFailure("The current directory does not exist", kIoPathNotFound);
    return kIoPathNotFound;
  }
  __builtin_memcpy(mark.path, cur, (n + 1) * sizeof(wchar_t));
  return 0;
}

uint16_t PlatformReturnToDir(const DirMark& mark) {
  CheckBreak();
  if (mark.path[0] == L'\0') return 0;
  if (!SetCurrentDirectoryW(mark.path)) return WinErrorCode(GetLastError(), HostOp::kDir);
  KeepDriveDir();
  return 0;
}

uint16_t PlatformChangeDir(const HostStr& path) {
  CheckBreak();
  if (path.len >= 2 && path.bytes[1] == ':') {
    uint16_t code = SelectDrive(path.bytes[0]);
    if (code != 0) return code;
    if (path.len == 2) return 0;
  }
  if (!SetCurrentDirectoryW(HostPath(path))) return WinErrorCode(GetLastError(), HostOp::kDir);
  KeepDriveDir();
  return 0;
}

// --- Memory ------------------------------------------------------------------

bool PlatformAllocBlock(BlockBuf& b) {
  void* p = VirtualAlloc(nullptr, kBlockBufSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (p == nullptr) return false;
  b = static_cast<BlockBuf>(p);
  return true;
}

void PlatformFreeBlock(BlockBuf b) { VirtualFree(b, 0, MEM_RELEASE); }

// --- Standard output and console --------------------------------------------

namespace {

// Of n bytes in a code page of one or two bytes a character, how many end on
// a whole character: a lead byte whose second byte has not come yet waits.
size_t DbcsWholeLength(UINT cp, const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    size_t k = IsDBCSLeadByteEx(cp, p[i]) ? 2 : 1;
    if (i + k > n) break;
    i += k;
  }
  return i;
}

// A console takes text in its own code page, which is not the program's:
// the system's bytes go to it as the characters they stand for in the
// program's code page, as the error line does, so that a report line shows
// a name as Windows holds it. A character cut at the end of one write (the
// buffer of standard output fills inside it) waits for the next.
ConsoleCarry Carry = {};
uint8_t Joined[sizeof Carry.bytes + 65535];
wchar_t ConsoleWide[sizeof Joined];

}  // namespace

uint16_t WriteConsoleText(const uint8_t* buf, uint16_t count, uint16_t& put) {
  UINT cp = ConsoleCodePage();
  size_t whole = JoinConsolePiece(Carry, buf, count, Joined, [cp](const uint8_t* p, size_t n) {
    return cp == CP_UTF8 ? Utf8WholeLength(p, n) : DbcsWholeLength(cp, p, n);
  });
  int w = whole == 0 ? 0
                     : MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(Joined),
                                           static_cast<int>(whole), ConsoleWide,
                                           static_cast<int>(sizeof Joined));
  DWORD done = 0;
  EnterHost();
  BOOL ok = w <= 0 || WriteConsoleW(Slot[1], ConsoleWide, static_cast<DWORD>(w), &done, nullptr);
  LeaveHost();
  if (!ok) {
    DWORD err = GetLastError();
    CheckBreak();
    return WinErrorCode(err, HostOp::kWrite);
  }
  put = count;
  return 0;
}

bool PlatformStdOutIsDevice() { return StdOutDevice; }

void PlatformConsoleLine(const uint8_t* line, uint8_t n) {
  DWORD done = 0;
  WriteFile(Slot[1], line, n, &done, nullptr);
}

// A Windows name holds no control character (1 to 31 are not allowed).
void PlatformNameForStdOut(const HostStr& name, HostStr& shown) { StrAssign(shown, name); }
