// Editing in place on Windows (in_place.h): the file's lock, the open of
// the file to edit, and the services of the contract, which hold the run's
// handles of it in the port's table.
#include "in_place.h"

#include "break_watch.h"
#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place_rules.h"
#include "in_place_state.h"
#include "port.h"

namespace {

// A name that reaches another file each time it is taken (another run's
// edits, one after the other) is taken afresh this many times at most.
constexpr int kMostTries = 100;
// How often a run that waits for another run's edit of the file looks again.
constexpr DWORD kLockPoll = 20;  // ms
// The byte an edit locks: past the data of any file, so that the lock keeps
// nobody from reading the file (Windows' byte-range locks are mandatory).
constexpr DWORD kLockByteLow = 0xFFFFFFFE;
constexpr DWORD kLockByteHigh = 0x7FFFFFFF;

uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

}  // namespace

// The edit's state (in_place_state.h).
wchar_t Path[kWideCap];
size_t LeafAt = 0;
FileId Leaf;
wchar_t Spliced[kWideCap];
HANDLE Held[kWideCap / 2];
size_t HeldCount = 0;
HANDLE Locked = INVALID_HANDLE_VALUE;
FileFacts Opened;
DWORD OpenedAttributes = 0;
wchar_t Pending[kWideCap];
FileId NewFile;
bool NewFileKnown = false;
HostStr Shown;

size_t Length(const wchar_t* p) {
  size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

void CopyPath(wchar_t* to, const wchar_t* from, size_t n) {
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
  to[n] = 0;
}

void CloseHeld() {
  while (HeldCount > 0) CloseHandle(Held[--HeldCount]);
}

void CloseLock() {
  if (Locked != INVALID_HANDLE_VALUE) CloseHandle(Locked);
  Locked = INVALID_HANDLE_VALUE;
}

void Forget() {
  CloseHeld();
  CloseLock();
}

FileFacts FactsOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileFacts facts;
  facts.id.volume = info.dwVolumeSerialNumber;
  facts.id.high = 0;
  facts.id.low = Join(info.nFileIndexHigh, info.nFileIndexLow);
  facts.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  facts.lastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return facts;
}

// --- The file's lock ---------------------------------------------------------------

// The identity of the file a name reaches, without following a link there.
Lookup IdAtName(const wchar_t* p, FileId& id) {
  HANDLE f = CreateFileW(p, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Lookup::kAbsent
                                                                      : Lookup::kUnknown;
  }
  bool known = FileIdOf(f, id);
  CloseHandle(f);
  return known ? Lookup::kFound : Lookup::kUnknown;
}

namespace {

// What Windows told of the file when it was opened and locked: the run's
// questions of the handle it reads through are answered from it.
Described LockedFacts;

// Takes the edit's lock, waiting for another run's edit of the file, Ctrl-C
// ending the wait. A file system that cannot lock leaves the check before
// the replace alone.
void WaitLock(HANDLE f) {
  for (;;) {
    OVERLAPPED at = {};
    at.Offset = kLockByteLow;
    at.OffsetHigh = kLockByteHigh;
    if (LockFileEx(f, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return;
    Sleep(kLockPoll);
    CheckBreak();
  }
}

// Opens the file the walk reached for reading, sharing reading and deletion
// (which ReplaceFileW needs) but not writing: nobody may write it while it
// is edited, and a file another program writes does not open. `again` where
// the name was given to another file meanwhile.
InPlaceFit OpenLocked(uint16_t& code, bool& again) {
  again = false;
  EnterHost();
  HANDLE f = CreateFileW(Path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD err = GetLastError();
  LeaveHost();
  if (f == INVALID_HANDLE_VALUE) {
    CheckBreak();
    again = err == ERROR_FILE_NOT_FOUND;  // removed since the walk
    code = WinErrorCode(err, HostOp::kOpen);
    return InPlaceFit::kMissing;
  }
  Described facts;
  facts.f = f;
  FileId id;
  if (TypeOf(facts) != FILE_TYPE_DISK) {
    CloseHandle(f);
    return InPlaceFit::kNotRegular;
  }
  if (!IndexIdOf(facts, id) && !FileIdInfoOf(facts, id)) {
    CloseHandle(f);
    return InPlaceFit::kUnknown;
  }
  if (SameFileId(id, Leaf)) {
    WaitLock(f);
    // A run that waited finds the file the one before it put in place: the
    // name must still reach the file now locked.
    FileId now;
    if (IdAtName(Path, now) == Lookup::kFound && SameFileId(now, id)) {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(f, &info)) {
        CloseHandle(f);
        return InPlaceFit::kUnknown;
      }
      Opened = FactsOf(info);
      OpenedAttributes = info.dwFileAttributes;
      if (info.nNumberOfLinks > 1) {
        CloseHandle(f);
        return InPlaceFit::kOtherNames;
      }
      Locked = f;
      LockedFacts = facts;
      return InPlaceFit::kFit;
    }
  }
  CloseHandle(f);
  again = true;
  return InPlaceFit::kMissing;
}

}  // namespace

InPlaceFit InPlaceOpen(const wchar_t* full, const HostStr& shown, HANDLE& file, uint16_t& code) {
  file = INVALID_HANDLE_VALUE;
  code = 0;
  Forget();
  StrAssign(Shown, shown);
  size_t n = Length(full);
  if (n >= kWideCap) {
    code = kIoPathNotFound;
    return InPlaceFit::kNoDirectory;
  }
  for (int tries = 0; tries < kMostTries; ++tries) {
    CopyPath(Path, full, n);
    size_t root = PathRootLength(Path, n);
    if (root != 0) CollapseDots(Path, n, root);
    InPlaceFit fit = Walk(code);
    bool again = false;
    if (fit == InPlaceFit::kFit) fit = OpenLocked(code, again);
    if (again) continue;
    if (fit != InPlaceFit::kFit) {
      Forget();
      return fit;
    }
    // The name as Windows resolved it for the open. Where it is another
    // text (a short name, a substituted drive, a link that Wine does not
    // show), the folders held are those of the name Windows reached,
    // walked by the same rule.
    DWORD k = GetFinalPathNameByHandleW(Locked, Spliced, kWideCap, FILE_NAME_NORMALIZED);
    if (k > 0 && k < kWideCap && !SamePathText(Spliced, Path)) {
      CopyPath(Path, Spliced, k);
      fit = Walk(code);
      if (fit != InPlaceFit::kFit) {
        Forget();
        return fit;
      }
      if (!SameFileId(Leaf, Opened.id)) {
        Forget();
        continue;
      }
    }
    if (!DuplicateHandle(GetCurrentProcess(), Locked, GetCurrentProcess(), &file, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      code = WinErrorCode(GetLastError(), HostOp::kOpen);
      Forget();
      return InPlaceFit::kMissing;
    }
    return InPlaceFit::kFit;
  }
  return InPlaceFit::kUnknown;
}

// --- The services of the contract ---------------------------------------------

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
    TakeSlot(slot, f);
    Described& d = DescriptionOf(slot);
    d = LockedFacts;
    d.f = f;
    h = slot;
  }
  return fit;
}

uint16_t PlatformCreateBeside(FileHandle /*source*/, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  FileHandle slot = FreeSlot();
  if (slot == kNoFile) return kIoTooManyFiles;
  HANDLE f = INVALID_HANDLE_VALUE;
  uint16_t code = InPlaceCreate(f);
  if (code == 0) {
    TakeSlot(slot, f);
    h = slot;
  }
  return code;
}

uint16_t PlatformReplaceWith(FileHandle h, bool& changed) {
  CheckBreak();
  changed = false;
  if (h < kFirstFileSlot) return kIoFileNotOpen;
  return InPlaceReplace(ReleaseSlot(h), changed);
}
