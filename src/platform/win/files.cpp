// The files of a run on Windows: opened, created, cut, described, read,
// written and closed, each call's failure mapped onto the system's codes.
#include <windows.h>

#include "break_watch.h"
#include "handles.h"
#include "host_errors.h"
#include "platform/platform.h"
#include "port.h"

namespace {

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
  TakeSlot(slot, f);
  h = slot;
  return 0;
}

}  // namespace

uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  uint16_t code = OpenSlot(name, GENERIC_READ, OPEN_EXISTING, HostOp::kOpen, h);
  if (code == 0 && fileOnly && TypeOf(DescriptionOf(h)) != FILE_TYPE_DISK) {
    CloseHandle(ReleaseSlot(h));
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
  if (h < kFirstFileSlot || TypeOf(DescriptionOf(h)) != FILE_TYPE_DISK) return 0;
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
  if (TypeOf(DescriptionOf(h)) != FILE_TYPE_DISK) return 0;  // a device or a pipe has no size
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
bool PlatformIsStream(FileHandle h) { return TypeOf(DescriptionOf(h)) == FILE_TYPE_PIPE; }

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  CheckBreak();
  got = 0;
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
  if (h < kFirstFileSlot) return 0;
  if (!CloseHandle(ReleaseSlot(h))) return WinErrorCode(GetLastError(), HostOp::kOther);
  return 0;
}
