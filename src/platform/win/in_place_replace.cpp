// The new file of an edit in place on Windows, beside the original with
// its DACL, and its replace of the original: only while the name still
// reaches the unchanged file, and what is done where ReplaceFileW fails
// halfway.
#include <aclapi.h>

#include "break_watch.h"
#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place.h"
#include "in_place_rules.h"
#include "in_place_state.h"
#include "screen.h"

namespace {

// The new file's name: the process and a count, the first that is free.
constexpr unsigned long kMostNames = 10000;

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
