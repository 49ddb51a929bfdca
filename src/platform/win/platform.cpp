// DOS services on a Windows console, on the Win32 API alone: the command
// line split as every console program's is, the environment, drives with a
// current directory each, files by DOS's rules with names and paths kept
// whole, Ctrl-C and Ctrl-Break seen at the service calls.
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
#include "common/digits.h"
#include "console_rules.h"
#include "drive_dirs.h"
#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place.h"
#include "screen.h"

// The C run time gives main() its arguments after wildcard expansion; the
// port reads the command line itself, so none is made.
int _dowildcard = 0;

namespace {

const wchar_t* Tail = L"";
bool StdOutDevice = false;
// Standard output is a console: it is given characters, not bytes.
bool StdOutConsole = false;
UINT SavedErrorMode = 0;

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

// Opens `name` into a free slot. With `existed`, whether the file was there
// before (OPEN_ALWAYS).
uint16_t OpenSlot(const HostStr& name, DWORD access, DWORD disposition, HostOp op, FileHandle& h,
                  bool* existed = nullptr) {
  FileHandle slot = FreeSlot();
  if (slot == kNoFile) {
    NoteOwnFailure("As many files are open as DOS gives a program (20)", kIoTooManyFiles);
    return kIoTooManyFiles;
  }
  if (!DriveOfNameExists(name)) {
    NoteOwnFailure("No such drive", kIoBadDrive);
    return kIoBadDrive;
  }
  const wchar_t* host = HostPath(name);
  // Others may read and write the file meanwhile, as under DOS without SHARE.
  EnterHost();
  HANDLE f = CreateFileW(host, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existed != nullptr) {
    *existed = disposition == OPEN_EXISTING || GetLastError() == ERROR_ALREADY_EXISTS;
  }
  LeaveHost();
  if (f == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    CheckBreak();
    return WinErrorCode(err, op);
  }
  Slot[slot] = f;
  h = slot;
  return 0;
}

bool IsDiskFile(HANDLE f) { return GetFileType(f) == FILE_TYPE_DISK; }

// Two open files: one where the volume serial number and the file index
// agree. The console, a device or a pipe overwrites no file. Where Windows
// gives no index for a handle, the file IDs of FileIdInfo decide (Wine
// gives a handle that a Unix shell redirected only that, with no volume).
FileIdentity Compare(HANDLE a, HANDLE b) {
  if (!IsDiskFile(a) || !IsDiskFile(b)) return FileIdentity::kOther;
  FileId ia;
  FileId ib;
  if (!(IndexIdOf(a, ia) && IndexIdOf(b, ib)) && !(FileIdInfoOf(a, ia) && FileIdInfoOf(b, ib))) {
    return FileIdentity::kUnknown;
  }
  return MayBeSameFile(ia, ib) ? FileIdentity::kSame : FileIdentity::kOther;
}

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

}  // namespace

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
  StdOutDevice = GetFileType(Slot[1]) == FILE_TYPE_CHAR;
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
  if (path.len == 0) return 0;
  if (path.len >= 2 && path.bytes[1] == ':') {
    uint16_t code = SelectDrive(path.bytes[0]);
    if (code != 0) return code;
    if (path.len == 2) return 0;
  }
  if (!SetCurrentDirectoryW(HostPath(path))) return WinErrorCode(GetLastError(), HostOp::kDir);
  KeepDriveDir();
  return 0;
}

// --- Files -------------------------------------------------------------------

uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (name.len == 0) {
    h = 0;
    return 0;
  }
  uint16_t code = OpenSlot(name, GENERIC_READ, OPEN_EXISTING, HostOp::kOpen, h);
  if (code == 0 && fileOnly && GetFileType(Slot[h]) != FILE_TYPE_DISK) {
    CloseHandle(Slot[h]);
    Slot[h] = nullptr;
    h = kNoFile;
    return kIoAccessDenied;
  }
  return code;
}

// A new file takes its folder's permissions, as every file Windows creates.
uint16_t PlatformCreate(const HostStr& name, FileHandle /*like*/, FileHandle& h, bool& created) {
  CheckBreak();
  h = kNoFile;
  created = false;
  if (name.len == 0) {
    h = kStdOut;
    return 0;
  }
  // A symbolic link is written through only to an existing file: the name
  // it points to is never created.
  DWORD disposition = OPEN_ALWAYS;
  if (DriveOfNameExists(name)) {
    DWORD attributes = GetFileAttributesW(HostPath(name));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      disposition = OPEN_EXISTING;
    }
  }
  bool existed = true;
  uint16_t code = OpenSlot(name, GENERIC_WRITE, disposition, HostOp::kCreate, h, &existed);
  if (code == kIoPathNotFound && disposition == OPEN_EXISTING) {
    NoteOwnFailure("A symbolic link to nothing", kIoAccessDenied);
    return kIoAccessDenied;
  }
  created = code == 0 && !existed;
  return code;
}

uint16_t PlatformCutToEmpty(FileHandle h) {
  CheckBreak();
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (h < kFirstFileSlot || !IsDiskFile(Slot[h])) return 0;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(Slot[h], zero, nullptr, FILE_BEGIN) || !SetEndOfFile(Slot[h])) {
    return WinErrorCode(GetLastError(), HostOp::kCreate);
  }
  return 0;
}

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  CheckBreak();
  size = 0;
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (GetFileType(Slot[h]) != FILE_TYPE_DISK) return 0;  // a device or a pipe has no size
  LARGE_INTEGER n;
  if (!GetFileSizeEx(Slot[h], &n)) return WinErrorCode(GetLastError(), HostOp::kOther);
  // Standard input may stand anywhere in its file: the rest is the source.
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER pos;
  if (!SetFilePointerEx(Slot[h], zero, &pos, FILE_CURRENT)) pos.QuadPart = 0;
  LONGLONG left = pos.QuadPart < n.QuadPart ? n.QuadPart - pos.QuadPart : 0;
  size = left > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
  return 0;
}

// A pipe is read until it delivers nothing. A device (the console, NUL)
// reads as a source without bytes, as its size says, as on DOS.
bool PlatformIsStream(FileHandle h) { return IsOpen(h) && GetFileType(Slot[h]) == FILE_TYPE_PIPE; }

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  CheckBreak();
  got = 0;
  if (!IsOpen(h)) return kIoFileNotOpen;
  // A pipe delivers in pieces; a file read stops short only at its end.
  while (got < count) {
    DWORD n = 0;
    EnterHost();
    BOOL ok = ReadFile(Slot[h], buf + got, count - got, &n, nullptr);
    LeaveHost();
    if (!ok) {
      DWORD err = GetLastError();
      if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) break;  // the writer is gone
      CheckBreak();
      return WinErrorCode(err, HostOp::kRead);
    }
    if (n == 0) break;
    got = static_cast<uint16_t>(got + n);
  }
  return 0;
}

uint16_t PlatformWriteNear(FileHandle h, const uint8_t* buf, uint16_t count, uint16_t& put) {
  // Ctrl-C is taken between the steps of the run, never as a write of
  // standard output or error begins: what the buffer holds leaves whole.
  // A write that waits (nobody reads) gives way to it (break_watch.h).
  if (h >= kFirstFileSlot) CheckBreak();
  put = 0;
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (h == kStdOut && StdOutConsole && count > 0) return WriteConsoleText(buf, count, put);
  // A partial write is retried for the rest; a write that cannot go on (no
  // space, nobody reading) leaves the count short, as a full disk does.
  while (put < count) {
    DWORD n = 0;
    EnterHost();
    BOOL ok = WriteFile(Slot[h], buf + put, count - put, &n, nullptr);
    LeaveHost();
    if (!ok) {
      DWORD err = GetLastError();
      if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL || err == ERROR_BROKEN_PIPE ||
          err == ERROR_NO_DATA) {
        NoteWinFailure(err, kIoShortWrite);
        break;
      }
      CheckBreak();
      return WinErrorCode(err, HostOp::kWrite);
    }
    if (n == 0) {
      NoteOwnFailure("No byte was written", kIoShortWrite);
      break;
    }
    put = static_cast<uint16_t>(put + n);
  }
  return 0;
}

uint16_t PlatformClose(FileHandle h) {
  CheckBreak();
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (h < kFirstFileSlot) return 0;
  HANDLE f = Slot[h];
  Slot[h] = nullptr;
  if (!CloseHandle(f)) return WinErrorCode(GetLastError(), HostOp::kOther);
  return 0;
}

// The volume serial number and the file index name one file whatever the
// path: another letter case, a short 8.3 name, a hard link, a junction or a
// symbolic link on the way all reach the same pair.
FileIdentity PlatformSameFile(FileHandle open, const HostView& openName, const HostStr& otherPath) {
  if (!IsOpen(open)) return FileIdentity::kOther;
  // Standard output or error and the source may share the console or a
  // device; only a file would be overwritten.
  bool standard = (open == kStdOut || open == kStdErr) && openName.len == 0;
  if (standard && !IsDiskFile(Slot[open])) return FileIdentity::kOther;
  if (otherPath.len == 0) return Compare(Slot[open], Slot[0]);
  if (!DriveOfNameExists(otherPath)) return FileIdentity::kOther;
  HANDLE other = CreateFileW(HostPath(otherPath), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) {
    // A name that does not open reaches no file the run could open either.
    // One that Windows does not let the run look up may be that of a
    // standard handle's file; the source's own open says why it fails.
    DWORD err = GetLastError();
    bool absent = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ||
                  err == ERROR_INVALID_NAME || err == ERROR_DIRECTORY ||
                  err == ERROR_INVALID_DRIVE || err == ERROR_BAD_NETPATH ||
                  err == ERROR_BAD_NET_NAME || err == ERROR_FILENAME_EXCED_RANGE;
    return standard && !absent ? FileIdentity::kUnknown : FileIdentity::kOther;
  }
  FileIdentity identity = Compare(Slot[open], other);
  CloseHandle(other);
  return identity;
}

FileIdentity PlatformSameOpenFile(FileHandle a, FileHandle b) {
  if (!IsOpen(a) || !IsOpen(b)) return FileIdentity::kOther;
  return Compare(Slot[a], Slot[b]);
}

// The full path as Windows spells it, without the long form's prefix.
void PlatformFullName(const HostStr& name, HostStr& full) {
  HostPath(name);  // the name in wide characters, in WideBuf
  DWORD n = GetFullPathNameW(WideBuf, kWideCap, ArgBuf, nullptr);
  if (n == 0 || n >= kWideCap) {
    StrAssign(full, name);
    return;
  }
  ToSystemBytes(ArgBuf, n, full);
}

// Windows gives a file its folder's permissions; owners are not compared.
void PlatformWarnIfNotOwn(FileHandle, const HostStr&) {}

// The system's message for the Win32 error, in the program's code page, on
// one line.
bool PlatformFailureReason(uint16_t code, HostStr& out) {
  uint32_t err = 0;
  const char* why = nullptr;
  if (!LastFailure(code, err, why)) return false;
  if (why != nullptr) {
    StrAppendZ(out, why);
    return true;
  }
  static wchar_t text[2048];
  static HostStr bytes;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, err, 0, text, sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L' ' || text[n - 1] == L'\r' || text[n - 1] == L'\n')) --n;
  if (n == 0) {
    StrAppendZ(out, "Windows error ");
    uint8_t digits[10];
    uint8_t k = DecimalDigits(err, 1, digits);
    for (uint8_t i = 0; i < k; ++i) StrAppendByte(out, digits[i]);
    return true;
  }
  ToSystemBytes(text, n, bytes);
  StrAppend(out, bytes);
  return true;
}

// --- Editing in place --------------------------------------------------------

InPlaceFit PlatformOpenInPlace(const HostView& path, FileHandle& h, uint16_t& code) {
  CheckBreak();
  h = kNoFile;
  code = 0;
  static HostStr name;
  StrAssign(name, path);
  if (!DriveOfNameExists(name)) {
    code = kIoBadDrive;
    return InPlaceFit::kNoDirectory;
  }
  FileHandle slot = FreeSlot();
  if (slot == kNoFile) {
    code = kIoTooManyFiles;
    return InPlaceFit::kMissing;
  }
  // The walk starts at the root of the full path, in its long form, which
  // Windows takes as it stands, however long.
  int n = name.len == 0 ? 0
                        : MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(name.bytes),
                                              static_cast<int>(name.len), WideBuf, kWideCap - 1);
  WideBuf[n > 0 ? n : 0] = L'\0';
  DWORD full = GetFullPathNameW(WideBuf, kWideCap, FullBuf, nullptr);
  if (n <= 0 || full == 0 || full >= kWideCap || !LongPathForm(FullBuf, LongBuf, kWideCap)) {
    code = kIoPathNotFound;
    return InPlaceFit::kNoDirectory;
  }
  HANDLE f = INVALID_HANDLE_VALUE;
  InPlaceFit fit = InPlaceOpen(LongBuf, name, f, code);
  if (fit == InPlaceFit::kFit) {
    Slot[slot] = f;
    h = slot;
  }
  return fit;
}

uint16_t PlatformCreateBeside(FileHandle source, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (!IsOpen(source)) return kIoFileNotOpen;
  FileHandle slot = FreeSlot();
  if (slot == kNoFile) return kIoTooManyFiles;
  HANDLE f = INVALID_HANDLE_VALUE;
  uint16_t code = InPlaceCreate(f);
  if (code == 0) {
    Slot[slot] = f;
    h = slot;
  }
  return code;
}

uint16_t PlatformReplaceWith(FileHandle h, bool& changed) {
  CheckBreak();
  changed = false;
  if (!IsOpen(h) || h < kFirstFileSlot) return kIoFileNotOpen;
  HANDLE f = Slot[h];
  Slot[h] = nullptr;
  return InPlaceReplace(f, changed);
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

bool PlatformStdOutIsDevice() { return StdOutDevice; }

void PlatformConsoleLine(const uint8_t* line, uint8_t n) {
  DWORD done = 0;
  WriteFile(Slot[1], line, n, &done, nullptr);
}

// A Windows name holds no control character (1 to 31 are not allowed).
void PlatformNameForStdOut(const HostStr& name, HostStr& shown) { StrAssign(shown, name); }
