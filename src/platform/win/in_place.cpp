#include "in_place.h"

#include <aclapi.h>
#include <winioctl.h>

#include "break_watch.h"
#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place_rules.h"
#include "screen.h"

namespace {

// Windows follows at most 63 reparse points in one name; so does the walk.
constexpr int kMostLinks = 63;
// A name that reaches another file each time it is taken (another run's
// edits, one after the other) is taken afresh this many times at most.
constexpr int kMostTries = 100;
// The new file's name: the process and a count, the first that is free.
constexpr unsigned long kMostNames = 10000;
// How often a run that waits for another run's edit of the file looks again.
constexpr DWORD kLockPoll = 20;  // ms
// The byte an edit locks: past the data of any file, so that the lock keeps
// nobody from reading the file (Windows' byte-range locks are mandatory).
constexpr DWORD kLockByteLow = 0xFFFFFFFE;
constexpr DWORD kLockByteHigh = 0x7FFFFFFF;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name being walked; once walked, the file's path in long form, its
// name from LeafAt on, and the identity the walk found there.
wchar_t Path[kWideCap];
size_t LeafAt = 0;
FileId Leaf;
wchar_t Spliced[kWideCap];
// The folders on the way, held open without sharing deletion, so that none
// of them can be renamed or removed (and another put in its place) while
// the file is edited: at most one for each component of a path.
HANDLE Held[kWideCap / 2];
size_t HeldCount = 0;
// The file being edited, open without write sharing and locked, and what
// was known of it then.
HANDLE Locked = INVALID_HANDLE_VALUE;
FileFacts Opened;
DWORD OpenedAttributes = 0;
// The new file's name beside it, empty while none waits, and its identity.
wchar_t Pending[kWideCap];
FileId NewFile;
bool NewFileKnown = false;
// The name as the user gave it, for the warning.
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

void Hold(HANDLE f, bool held) {
  if (held && HeldCount < sizeof Held / sizeof Held[0]) {
    Held[HeldCount++] = f;
  } else {
    CloseHandle(f);
  }
}

uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

FileFacts FactsOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileFacts facts;
  facts.id.volume = info.dwVolumeSerialNumber;
  facts.id.high = 0;
  facts.id.low = Join(info.nFileIndexHigh, info.nFileIndexLow);
  facts.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  facts.lastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return facts;
}

// --- The walk ------------------------------------------------------------------

// One component of the walked name, opened without following it. A folder
// on the way is opened to be listed, which makes Windows record the share
// mode, and is then held (`held`); where the user may not list it, or may
// not read its owner (`control`), it is opened with less.
HANDLE OpenComponent(const wchar_t* p, bool folder, bool& held, bool& control) {
  struct Way {
    DWORD access;
    DWORD share;
    bool held;
    bool control;
  };
  constexpr DWORD kLook = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  constexpr Way kWays[] = {
      {kLook | READ_CONTROL | FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, true, true},
      {kLook | READ_CONTROL, kShareAll, false, true},
      {kLook, kShareAll, false, false},
  };
  DWORD err = ERROR_ACCESS_DENIED;
  for (const Way& way : kWays) {
    if (way.held && !folder) continue;
    HANDLE f = CreateFileW(p, way.access, way.share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      held = way.held;
      control = way.control;
      return f;
    }
    err = GetLastError();
    if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) break;
  }
  SetLastError(err);
  return INVALID_HANDLE_VALUE;
}

// A component's attributes and reparse tag (0 where Windows gives none).
bool AttributesOf(HANDLE f, const wchar_t* p, DWORD& attributes, DWORD& tag) {
  FILE_ATTRIBUTE_TAG_INFO info;
  if (GetFileInformationByHandleEx(f, FileAttributeTagInfo, &info, sizeof info)) {
    attributes = info.FileAttributes;
    tag = info.ReparseTag;
  } else {
    BY_HANDLE_FILE_INFORMATION by;
    if (!GetFileInformationByHandle(f, &by)) return false;
    attributes = by.dwFileAttributes;
    tag = 0;
  }
  // Wine shows a Unix symbolic link to a folder as a reparse point only in
  // the attributes it gives by name (and follows it on every open).
  DWORD byName = GetFileAttributesW(p);
  if (byName != INVALID_FILE_ATTRIBUTES) attributes |= byName & FILE_ATTRIBUTE_REPARSE_POINT;
  return true;
}

// The caller's own SID, read once; nullptr where Windows does not give it.
PSID CallerSid() {
  static BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  static bool asked = false;
  static bool known = false;
  if (!asked) {
    asked = true;
    HANDLE token = nullptr;
    DWORD got = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      known = GetTokenInformation(token, TokenUser, user, sizeof user, &got) != 0;
      CloseHandle(token);
    }
  }
  return known ? reinterpret_cast<TOKEN_USER*>(user)->User.Sid : nullptr;
}

enum class Owner : uint8_t { kTrusted, kForeign, kUnreadable };

// Whose the reparse point `f` is: the caller's, an administrator's or
// SYSTEM's own are trusted; anyone else's could aim the edit of a tree that
// an administrator makes at the administrator's own files.
Owner OwnerOf(HANDLE f) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(f, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &sd) != ERROR_SUCCESS) {
    return Owner::kUnreadable;
  }
  Owner whose = Owner::kUnreadable;
  if (owner != nullptr && IsValidSid(owner)) {
    PSID caller = CallerSid();
    bool trusted = (caller != nullptr && EqualSid(owner, caller)) ||
                   IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
                   IsWellKnownSid(owner, WinLocalSystemSid);
    whose = trusted ? Owner::kTrusted : Owner::kForeign;
  }
  LocalFree(sd);
  return whose;
}

// The walk meets a component that does not open: the file itself when it
// is the last, else a folder on the way.
InPlaceFit NotOpened(DWORD err, bool last, uint16_t& code) {
  code = WinErrorCode(err, last ? HostOp::kOpen : HostOp::kDir);
  return last ? InPlaceFit::kMissing : InPlaceFit::kNoDirectory;
}

// The link met at Path[at..end), open as `f`: followed where its owner is
// trusted, Path becoming its target with the rest of the name after it.
InPlaceFit Follow(HANDLE f, bool control, size_t at, size_t end, int& links, uint16_t& code) {
  size_t n = Length(Path);
  bool last = end == n;
  if (!control) return InPlaceFit::kUnknown;
  Owner whose = OwnerOf(f);
  if (whose == Owner::kForeign) return InPlaceFit::kForeignLink;
  if (whose == Owner::kUnreadable) return InPlaceFit::kUnknown;
  static BYTE data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD got = 0;
  ReparseLink link;
  // A link whose target cannot be read (Wine gives none) is not followed
  // blindly: its target might be another user's link.
  if (!DeviceIoControl(f, FSCTL_GET_REPARSE_POINT, nullptr, 0, data, sizeof data, &got, nullptr) ||
      !ReadReparseLink(data, got, link)) {
    return InPlaceFit::kUnknown;
  }
  if (++links > kMostLinks) return NotOpened(ERROR_CANT_RESOLVE_FILENAME, last, code);
  size_t root = PathRootLength(Path, n);
  size_t len = LinkTarget(link, Path, at, root, Path + end, n - end, Spliced, kWideCap);
  size_t targetRoot = PathRootLength(Spliced, len);
  if (len == 0 || targetRoot == 0) return InPlaceFit::kUnknown;
  len = CollapseDots(Spliced, len, targetRoot);
  CopyPath(Path, Spliced, len);
  return InPlaceFit::kFit;
}

// Walks Path from its root, one component at a time, each opened without
// following it: a folder on the way is held, and a reparse point that is a
// link (a junction, a symbolic link) is read and its target walked by the
// same rule from its own root. Ends on kFit with Path the file's path,
// LeafAt the start of its name and Leaf its identity.
InPlaceFit Walk(uint16_t& code) {
  int links = 0;
  for (;;) {
    CloseHeld();
    size_t n = Length(Path);
    size_t root = PathRootLength(Path, n);
    if (root == 0) return InPlaceFit::kUnknown;
    bool held = false;
    bool control = false;
    wchar_t save = Path[root];
    Path[root] = 0;
    HANDLE f = OpenComponent(Path, true, held, control);
    DWORD err = GetLastError();
    Path[root] = save;
    if (f == INVALID_HANDLE_VALUE) return NotOpened(err, root >= n, code);
    if (root >= n) {  // a drive, a share or a device: no file to edit
      CloseHandle(f);
      return InPlaceFit::kNotRegular;
    }
    Hold(f, held);
    bool followed = false;
    for (size_t at = root; !followed;) {
      size_t end = at;
      while (end < n && Path[end] != '\\') ++end;
      bool last = end == n;
      save = Path[end];
      Path[end] = 0;
      f = OpenComponent(Path, !last, held, control);
      err = GetLastError();
      DWORD attributes = 0;
      DWORD tag = 0;
      bool known = f != INVALID_HANDLE_VALUE && AttributesOf(f, Path, attributes, tag);
      Path[end] = save;
      if (f == INVALID_HANDLE_VALUE) return NotOpened(err, last, code);
      if (!known) {
        CloseHandle(f);
        return InPlaceFit::kUnknown;
      }
      // Another kind of reparse point (a file in the cloud, a deduplicated
      // one) is the file or folder itself.
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
          (tag == 0 || IsReparseTagNameSurrogate(tag))) {
        InPlaceFit fit = Follow(f, control, at, end, links, code);
        CloseHandle(f);
        if (fit != InPlaceFit::kFit) return fit;
        followed = true;
        continue;
      }
      if (last) {
        bool identified = FileIdOf(f, Leaf);
        CloseHandle(f);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return InPlaceFit::kNotRegular;
        if (!identified) return InPlaceFit::kUnknown;
        LeafAt = at;
        return InPlaceFit::kFit;
      }
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CloseHandle(f);
        return NotOpened(ERROR_DIRECTORY, false, code);
      }
      Hold(f, held);
      at = end + 1;
    }
  }
}

// --- The file's lock ---------------------------------------------------------------

enum class Lookup : uint8_t { kFound, kAbsent, kUnknown };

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
  FileId id;
  if (GetFileType(f) != FILE_TYPE_DISK) {
    CloseHandle(f);
    return InPlaceFit::kNotRegular;
  }
  if (!FileIdOf(f, id)) {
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
      return InPlaceFit::kFit;
    }
  }
  CloseHandle(f);
  again = true;
  return InPlaceFit::kMissing;
}

// --- The new file ------------------------------------------------------------------

size_t PutDecimal(wchar_t* out, unsigned long n) {
  wchar_t digits[10];
  size_t k = 0;
  do {
    digits[k++] = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  return k;
}

// The new file in the original's folder, under a name no file has: this
// process and a count, made exclusively. Shared for deletion, so that the
// end of the run removes it while the run still holds it.
uint16_t CreatePending(SECURITY_ATTRIBUTES* security, HANDLE& file) {
  DWORD err = ERROR_FILE_EXISTS;
  if (LeafAt + 48 >= kWideCap) return kIoPathNotFound;
  for (unsigned long count = 0; count < kMostNames; ++count) {
    wchar_t* p = Pending + LeafAt;
    CopyPath(Pending, Path, LeafAt);
    for (const wchar_t* s = L".quendral-"; *s != L'\0'; ++s) *p++ = *s;
    p += PutDecimal(p, GetCurrentProcessId());
    *p++ = L'-';
    p += PutDecimal(p, count);
    for (const wchar_t* s = L".tmp"; *s != L'\0'; ++s) *p++ = *s;
    *p = L'\0';
    EnterHost();
    HANDLE f = CreateFileW(Pending, GENERIC_WRITE, kShareAll, security, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    err = GetLastError();
    LeaveHost();
    if (f != INVALID_HANDLE_VALUE) {
      NewFileKnown = FileIdOf(f, NewFile);
      file = f;
      return 0;
    }
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  Pending[0] = L'\0';
  CheckBreak();
  return WinErrorCode(err, HostOp::kCreate);
}

// What a name holds now, as the failure of ReplaceFileW is judged.
AtName WhatIsAt(const wchar_t* p) {
  FileId id;
  switch (IdAtName(p, id)) {
    case Lookup::kAbsent:
      return AtName::kNothing;
    case Lookup::kUnknown:
      return AtName::kUnknown;
    case Lookup::kFound:
      break;
  }
  if (SameFileId(id, Opened.id)) return AtName::kOriginal;
  return NewFileKnown && SameFileId(id, NewFile) ? AtName::kNewFile : AtName::kOther;
}

// Whether the name still reaches the file read, unchanged since it was
// locked.
bool StillTheFileRead() {
  FileId atName;
  BY_HANDLE_FILE_INFORMATION info;
  if (Locked == INVALID_HANDLE_VALUE || IdAtName(Path, atName) != Lookup::kFound ||
      !GetFileInformationByHandle(Locked, &info)) {
    return false;
  }
  return SameFileUnchanged(Opened, atName, FactsOf(info));
}

bool Replace() {
  EnterHost();
  BOOL done =
      ReplaceFileW(Path, Pending, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  DWORD err = GetLastError();
  LeaveHost();
  SetLastError(err);
  return done != 0;
}

// The file is edited: nothing of it is held any longer.
uint16_t Edited() {
  Pending[0] = L'\0';
  Forget();
  return 0;
}

// Names on standard error the new file that stays, which could not take
// the original's place: the only copy of the new bytes where the original
// is gone.
void WarnKept() {
  static HostStr line;
  StrSetZ(line, "Warning: the new bytes of ");
  StrAppend(line, Shown);
  StrAppendZ(line, " are kept in ");
  // The name as the user writes it: without the long form's "\\?\".
  const wchar_t* shown = Pending;
  bool network = Pending[4] == L'U' && Pending[5] == L'N' && Pending[6] == L'C';
  if (network) {
    StrAppendZ(line, "\\");
    shown += 7;
  } else {
    shown += 4;
  }
  static char bytes[3 * kWideCap];
  DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int got = WideCharToMultiByte(CP_ACP, flags, shown, -1, bytes, sizeof bytes, nullptr, nullptr);
  for (int i = 0; i + 1 < got; ++i) StrAppendByte(line, static_cast<uint8_t>(bytes[i]));
  ScreenLineNow(line);
}

// ReplaceFileW failed with `err`: what it left decides, and the only copy
// of the new bytes is never removed.
uint16_t AfterFailedReplace(DWORD err) {
  uint16_t code = WinErrorCode(err, HostOp::kCreate);
  switch (DecideReplaceFailure(WhatIsAt(Path), WhatIsAt(Pending))) {
    case ReplaceFailure::kReplaced:
      return Edited();
    case ReplaceFailure::kOriginalStands:
      return code;  // the end of the run removes the new file
    case ReplaceFailure::kMoveNewFile: {
      // Not over a file that took the name meanwhile.
      EnterHost();
      BOOL moved = MoveFileExW(Pending, Path, MOVEFILE_WRITE_THROUGH);
      LeaveHost();
      if (moved) return Edited();
      break;
    }
    case ReplaceFailure::kKeepNewFile:
      break;
    case ReplaceFailure::kLeaveAsIs:
      Pending[0] = L'\0';
      return code;
  }
  WarnKept();
  Pending[0] = L'\0';
  return code;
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

uint16_t InPlaceCreate(HANDLE& file) {
  file = INVALID_HANDLE_VALUE;
  if (Locked == INVALID_HANDLE_VALUE) return kIoFileNotOpen;
  // A read-only file is not written, in place or otherwise.
  if ((OpenedAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    NoteOwnFailure("The file is read-only", kIoAccessDenied);
    return kIoAccessDenied;
  }
  // The new file gets the original's DACL and none of its folder's
  // inherited entries, so that it is never more open than the original,
  // even where a kill leaves it behind; ReplaceFileW then gives it the
  // original's whole security. A file system without permissions (FAT)
  // has none to give.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  DWORD got = GetSecurityInfo(Locked, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &sd);
  SECURITY_DESCRIPTOR like;
  SECURITY_ATTRIBUTES security = {sizeof security, &like, FALSE};
  uint16_t code = 0;
  if (got == ERROR_SUCCESS) {
    if (!InitializeSecurityDescriptor(&like, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&like, TRUE, dacl, FALSE) ||
        !SetSecurityDescriptorControl(&like, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      code = WinErrorCode(GetLastError(), HostOp::kCreate);
    } else {
      code = CreatePending(&security, file);
    }
  } else if (got == ERROR_NOT_SUPPORTED || got == ERROR_INVALID_FUNCTION) {
    code = CreatePending(nullptr, file);
  } else {
    code = WinErrorCode(got, HostOp::kCreate);
  }
  if (sd != nullptr) LocalFree(sd);
  return code;
}

// Written out to the disk, then put in the place of the original by
// ReplaceFileW, which keeps the original's attributes, permissions and
// short name. ReplaceFileW opens the original for reading and deletion,
// sharing everything, which the lock's handle (shared for reading and
// deletion) allows: the lock stays until the new file is in place. It
// opens the new file without sharing, so the run's handle of it is closed
// first.
uint16_t InPlaceReplace(HANDLE file, bool& changed) {
  changed = false;
  EnterHost();
  bool flushed = FlushFileBuffers(file) != 0;
  DWORD err = flushed ? 0 : GetLastError();
  LeaveHost();
  if (!CloseHandle(file) && flushed) {
    flushed = false;
    err = GetLastError();
  }
  if (!flushed) return WinErrorCode(err, HostOp::kWrite);
  if (!StillTheFileRead()) {
    changed = true;
    return 0;
  }
  if (Replace()) return Edited();
  err = GetLastError();
  if (err == ERROR_SHARING_VIOLATION && WhatIsAt(Path) == AtName::kOriginal &&
      WhatIsAt(Pending) == AtName::kNewFile) {
    // A Windows that wants the original shared for writing too: the file is
    // checked once more, then the lock goes just before the second try;
    // only the moment between the two is unguarded.
    bool same = StillTheFileRead();
    CloseLock();
    if (!same) {
      changed = true;
      return 0;
    }
    if (Replace()) return Edited();
    err = GetLastError();
  }
  return AfterFailedReplace(err);
}

void InPlaceAbandon() {
  if (Pending[0] != L'\0') DeleteFileW(Pending);
  Pending[0] = L'\0';
}
