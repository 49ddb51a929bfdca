// The decisions of the Windows port that need no host: when two file
// identities name one file, whether the file an edit read is still the one
// its name reaches, what to do where ReplaceFileW failed halfway, and the
// paths the walk of a name goes through (its root, a folder's "." and "..",
// a reparse point's target). Pure: no Windows header, so they are tested on
// any host. Paths come as Windows' wide characters (`C` is wchar_t there).
#pragma once

#include <stddef.h>
#include <stdint.h>

// --- Identities ----------------------------------------------------------------

// A file as Windows tells it apart: its volume's serial number and its file
// ID. GetFileInformationByHandle gives a 32-bit serial and a 64-bit index
// (`low`); FileIdInfo a 64-bit serial and a 128-bit ID. Two identities are
// compared only where both came the same way.
struct FileId {
  uint64_t volume;
  uint64_t high;
  uint64_t low;
};

// Whether two identities may be one file, for a check that refuses where
// they may: the IDs agree and the volumes do, where a volume of 0 agrees
// with any. Wine gives a handle that a Unix shell redirected (`> log.txt`)
// no volume, only the file's inode; taking it for any volume can only
// refuse more.
inline bool MayBeSameFile(const FileId& a, const FileId& b) {
  return a.high == b.high && a.low == b.low &&
         (a.volume == b.volume || a.volume == 0 || b.volume == 0);
}

// Whether two identities are exactly one file, for a check that lets an
// edit go on: nothing is taken for granted.
inline bool SameFileId(const FileId& a, const FileId& b) {
  return a.volume == b.volume && a.high == b.high && a.low == b.low;
}

// What an edit knows of the file it read: its identity, its size and its
// last write time (in FILETIME's units), when it was opened and locked.
struct FileFacts {
  FileId id;
  uint64_t size;
  uint64_t lastWrite;
};

// Whether the name reaches now (`atName`) the very file that was opened
// (`opened`), unchanged since (`now`, read again through its handle): the
// same identity, size and last write time. Nobody writes the file while the
// edit holds it, but its last write time may still be set, and the name may
// be given to another file.
inline bool SameFileUnchanged(const FileFacts& opened, const FileId& atName, const FileFacts& now) {
  return SameFileId(atName, opened.id) && SameFileId(now.id, opened.id) &&
         now.size == opened.size && now.lastWrite == opened.lastWrite;
}

// --- A failed ReplaceFileW -------------------------------------------------------

// What a name holds after ReplaceFileW failed, told by the identity of the
// file there: nothing, the original, the new file, another file, or what
// cannot be told.
enum class AtName : uint8_t { kNothing, kOriginal, kNewFile, kOther, kUnknown };

// What the edit does about it. ReplaceFileW moves the original away before
// it gives its name to the new file, and where the second step fails it may
// leave the name empty, the original gone and the new bytes under their
// temporary name (ERROR_UNABLE_TO_MOVE_REPLACEMENT and _2): the new file is
// then the only copy, and is never removed.
enum class ReplaceFailure : uint8_t {
  kReplaced,        // the name holds the new file after all: the file is edited
  kOriginalStands,  // nothing moved: the new file goes, the original stays
  kMoveNewFile,     // the name is free and the new file whole: moved there (MoveFileExW)
  kKeepNewFile,     // the new file cannot take the name: it stays, and is named
  kLeaveAsIs,       // the new file is not under its name either: nothing is touched
};

// Decided by what the file's name (`name`) and the new file's temporary
// name (`pending`) hold, not by the error code alone.
inline ReplaceFailure DecideReplaceFailure(AtName name, AtName pending) {
  if (name == AtName::kNewFile) return ReplaceFailure::kReplaced;
  if (pending == AtName::kNewFile) {
    if (name == AtName::kOriginal) return ReplaceFailure::kOriginalStands;
    if (name == AtName::kNothing) return ReplaceFailure::kMoveNewFile;
    return ReplaceFailure::kKeepNewFile;  // another file at the name, or one that cannot be told
  }
  // What cannot be told may be the new bytes: kept, never removed.
  if (pending == AtName::kUnknown) return ReplaceFailure::kKeepNewFile;
  return ReplaceFailure::kLeaveAsIs;
}

// --- Paths of the walk -----------------------------------------------------------

namespace in_place_detail {

template <typename C>
bool Begins(const C* p, size_t n, const char* z) {
  size_t i = 0;
  for (; z[i] != '\0'; ++i) {
    if (i >= n || p[i] != static_cast<C>(z[i])) return false;
  }
  return true;
}

// The end of the component that begins at `at`: its "\" or `n`.
template <typename C>
size_t ComponentEnd(const C* p, size_t n, size_t at) {
  while (at < n && p[at] != '\\') ++at;
  return at;
}

}  // namespace in_place_detail

// The length of the root of a path in its long form, its last "\"
// included: "\\?\C:\", "\\?\UNC\server\share\", "\\?\Volume{...}\" (a
// volume a mount point leads to), "\\.\NUL" (a device, which has no "\"
// after it). A path no longer than its root names the root itself. 0 for a
// path of another form.
template <typename C>
size_t PathRootLength(const C* p, size_t n) {
  using in_place_detail::Begins;
  using in_place_detail::ComponentEnd;
  size_t at = 0;
  if (Begins(p, n, "\\\\?\\UNC\\")) {
    at = ComponentEnd(p, n, 8);  // the server
    if (at == 8 || at >= n) return 0;
    size_t share = at + 1;
    at = ComponentEnd(p, n, share);
    if (at == share) return 0;
  } else if (Begins(p, n, "\\\\?\\") || Begins(p, n, "\\\\.\\")) {
    at = ComponentEnd(p, n, 4);
    if (at == 4) return 0;
  } else {
    return 0;
  }
  return at < n ? at + 1 : at;
}

// `p` (n characters, its root `root` long) with its components taken as
// Windows takes a name's: "." and empty ones dropped, ".." dropping the one
// before it and never the root, no "\" at the end but the root's. A link's
// target is read so, against the link's folder. Gives the new length.
template <typename C>
size_t CollapseDots(C* p, size_t n, size_t root) {
  size_t out = root;
  size_t at = root;
  while (at < n) {
    size_t end = in_place_detail::ComponentEnd(p, n, at);
    size_t len = end - at;
    bool dot = len == 1 && p[at] == '.';
    bool dotDot = len == 2 && p[at] == '.' && p[at + 1] == '.';
    if (dotDot) {
      // The component before goes, with the "\" before it; the root stays.
      while (out > root && p[out - 1] != '\\') --out;
      if (out > root) --out;
    } else if (len != 0 && !dot) {
      if (out > root && p[out - 1] != '\\') p[out++] = '\\';
      for (size_t i = 0; i < len; ++i) p[out++] = p[at + i];
    }
    at = end + 1;
  }
  while (out > root && p[out - 1] == '\\') --out;
  if (out < n) p[out] = 0;
  return out;
}

// Whether two NUL-terminated paths are one text, letters of either case
// alike (Windows' names ignore case; a letter beyond ASCII in another case
// counts as another text, which only costs a second walk).
template <typename C>
bool SamePathText(const C* a, const C* b) {
  auto upper = [](C c) { return c >= 'a' && c <= 'z' ? static_cast<C>(c - 32) : c; };
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (upper(*a) != upper(*b)) return false;
  }
  return *a == *b;
}

// A name-surrogate reparse point (a symbolic link or a junction) as
// FSCTL_GET_REPARSE_POINT gives it: its tag, and its substitute name
// (UTF-16, little-endian) with the flag of a relative symbolic link.
struct ReparseLink {
  uint32_t tag;
  const uint8_t* name;
  size_t units;
  bool relative;
};

constexpr uint32_t kReparseTagMountPoint = 0xA0000003;  // a junction, or a volume's mount point
constexpr uint32_t kReparseTagSymlink = 0xA000000C;

// Reads `n` bytes of reparse data (REPARSE_DATA_BUFFER). False for any
// other kind of reparse point, or data that does not hold together.
inline bool ReadReparseLink(const uint8_t* data, size_t n, ReparseLink& link) {
  auto u16 = [&](size_t at) { return static_cast<size_t>(data[at] | data[at + 1] << 8); };
  if (n < 8) return false;
  link.tag = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16) |
             static_cast<uint32_t>(data[3]) << 24;
  size_t header = link.tag == kReparseTagSymlink ? 20 : link.tag == kReparseTagMountPoint ? 16 : 0;
  if (header == 0 || n < header || 8 + u16(4) > n) return false;
  size_t offset = u16(8);
  size_t bytes = u16(10);
  link.relative = link.tag == kReparseTagSymlink && (data[16] & 1) != 0;
  if (bytes % 2 != 0 || bytes == 0 || header + offset + bytes > n) return false;
  link.name = data + header + offset;
  link.units = bytes / 2;
  return true;
}

// The path a link leads to, in long form, into out[0..cap-1], NUL ended:
// an absolute target ("\??\C:\x", "\??\UNC\server\share") in its "\\?\"
// form; a relative one taken from `folder` (the link's folder, its "\"
// included); one that begins with "\" from `root` (the root of the link's
// path, its "\" included). Followed by `rest` (what the walked name holds
// after the link, from its "\" on). Gives the length, or 0 for a target of
// another form, or one that does not fit.
template <typename C>
size_t LinkTarget(const ReparseLink& link, const C* folder, size_t folderLen, size_t root,
                  const C* rest, size_t restLen, C* out, size_t cap) {
  auto unit = [&](size_t i) {
    return static_cast<C>(link.name[2 * i] | link.name[2 * i + 1] << 8);
  };
  size_t n = 0;
  auto put = [&](C c) {
    if (n + 1 < cap) out[n] = c;
    ++n;
  };
  size_t from = 0;
  if (!link.relative) {
    // "\??\": the name space of the drives and the network.
    if (link.units < 4 || unit(0) != '\\' || unit(1) != '?' || unit(2) != '?' || unit(3) != '\\') {
      return 0;
    }
    for (const char* z = "\\\\?\\"; *z != '\0'; ++z) put(static_cast<C>(*z));
    from = 4;
  } else if (unit(0) == '\\') {
    for (size_t i = 0; i < root; ++i) put(folder[i]);
    from = 1;
  } else {
    for (size_t i = 0; i < folderLen; ++i) put(folder[i]);
  }
  for (size_t i = from; i < link.units; ++i) put(unit(i));
  for (size_t i = 0; i < restLen; ++i) put(rest[i]);
  if (n + 1 > cap) return 0;
  out[n] = 0;
  return n;
}
