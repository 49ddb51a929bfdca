// The walk of a name to edit in place on Windows: one component at a time
// from the root, each folder on the way held, a reparse point that is a
// link followed only where its owner is trusted.
#include <aclapi.h>
#include <winioctl.h>

#include "handles.h"
#include "host_errors.h"
#include "host_text.h"
#include "in_place_rules.h"
#include "in_place_state.h"

namespace {

// Windows follows at most 63 reparse points in one name; so does the walk.
constexpr int kMostLinks = 63;

void Hold(HANDLE f, bool held) {
  if (held && HeldCount < sizeof Held / sizeof Held[0]) {
    Held[HeldCount++] = f;
  } else {
    CloseHandle(f);
  }
}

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

}  // namespace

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
