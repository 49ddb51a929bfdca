// Whether two names or handles reach one file on Windows, by volume serial
// number and file index; the full name of a file; and the owner's warning,
// which Windows has no need of.
#include <windows.h>

#include "handles.h"
#include "platform/platform.h"
#include "port.h"

namespace {

// Two open files: one where the volume serial number and the file index
// agree. The console, a device or a pipe overwrites no file. Where Windows
// gives no index for a handle, the file IDs of FileIdInfo decide (Wine
// gives a handle that a Unix shell redirected only that, with no volume).
FileIdentity Compare(Described& a, Described& b) {
  if (TypeOf(a) != FILE_TYPE_DISK || TypeOf(b) != FILE_TYPE_DISK) return FileIdentity::kOther;
  FileId ia;
  FileId ib;
  if (!(IndexIdOf(a, ia) && IndexIdOf(b, ib)) && !(FileIdInfoOf(a, ia) && FileIdInfoOf(b, ib))) {
    return FileIdentity::kUnknown;
  }
  return MayBeSameFile(ia, ib) ? FileIdentity::kSame : FileIdentity::kOther;
}

}  // namespace

// The volume serial number and the file index name one file whatever the
// path: another letter case, a short 8.3 name, a hard link, a junction or a
// symbolic link on the way all reach the same pair.
FileIdentity PlatformSameFile(FileHandle open, const HostView& openName, const HostStr& otherPath) {
  // Standard output or error and the source may share the console or a
  // device; only a file would be overwritten.
  bool standard = (open == kStdOut || open == kStdErr) && openName.len == 0;
  Described& opened = DescriptionOf(open);
  if (standard && TypeOf(opened) != FILE_TYPE_DISK) return FileIdentity::kOther;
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
  Described named;
  named.f = other;
  FileIdentity identity = Compare(opened, named);
  CloseHandle(other);
  return identity;
}

FileIdentity PlatformSameOpenFile(FileHandle a, FileHandle b) {
  return Compare(DescriptionOf(a), DescriptionOf(b));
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
