#include "in_place.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "host_errors.h"
#include "in_place_rules.h"
#include "port.h"
#include "screen.h"

namespace {

// The kernel follows at most 40 links in one lookup; so does the walk.
constexpr int kMostLinks = 40;
// A name that reaches another file each time it is taken (another run's
// edits, one after the other) is taken afresh this many times at most.
constexpr int kMostTries = 100;
// The new file's name: the process and a count, the first that is free.
constexpr unsigned kMostNames = 10000;

// The file being edited: the directory that holds it, its name there, the
// file itself (holding the lock) and its description when the lock was
// taken; the name as the user gave it; the new file's name in Dir, "" while
// none waits.
int Dir = -1;
char Leaf[NAME_MAX + 1];
int Locked = -1;
struct stat Opened;
HostView Shown;
char Pending[64];

// What remains of the name to walk, with the targets of the links met
// spliced in before the rest.
char Rest[3 * PATH_MAX];

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A failure of the walk at a component: of the file itself when it is the
// last, else of a directory on the way.
InPlaceFit WalkFailed(int err, bool last, uint16_t& code) {
  code = HostErrorCode(err, last ? HostOp::kOpen : HostOp::kDir);
  return last ? InPlaceFit::kMissing : InPlaceFit::kNoDirectory;
}

// Walks `path` one component at a time, each opened from the directory
// before it without following a link (O_PATH | O_NOFOLLOW); a link's own
// description says whose it is, and its target, read through the same
// descriptor, is walked by the same rule in the link's directory. Ends on
// kFit with `dir` open on the directory that holds the last component,
// Leaf its name and `st` its description (not opened: nothing waits).
InPlaceFit Walk(const char* path, int& dir, struct stat& st, uint16_t& code) {
  dir = -1;
  size_t n = strlen(path);
  if (n >= sizeof Rest) return WalkFailed(ENAMETOOLONG, false, code);
  memcpy(Rest, path, n + 1);
  char* at = Rest;
  int links = 0;
  for (;;) {
    if (dir < 0 || *at == '/') {
      CloseIfOpen(dir);
      dir = open(*at == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) return WalkFailed(errno, false, code);
      while (*at == '/') ++at;
    }
    // A name that ends in a directory ("/", "sub/", "..").
    if (*at == '\0') {
      if (fstat(dir, &st) != 0) return InPlaceFit::kUnknown;
      return InPlaceFit::kNotRegular;
    }
    char* slash = strchr(at, '/');
    size_t len = slash != nullptr ? static_cast<size_t>(slash - at) : strlen(at);
    char* next = at + len;
    while (*next == '/') ++next;
    bool last = slash == nullptr;
    if (len > NAME_MAX) return WalkFailed(ENAMETOOLONG, last, code);
    char comp[NAME_MAX + 1];
    memcpy(comp, at, len);
    comp[len] = '\0';
    int fd = openat(dir, comp, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return WalkFailed(errno, last, code);
    if (fstat(fd, &st) != 0) {
      close(fd);
      return InPlaceFit::kUnknown;
    }
    if (S_ISLNK(st.st_mode)) {
      // A link another user placed is never followed: a tree that the
      // superuser edits cannot be aimed at the superuser's own files.
      if (st.st_uid != geteuid() && st.st_uid != 0) {
        close(fd);
        return InPlaceFit::kForeignLink;
      }
      char target[PATH_MAX];
      ssize_t t = readlinkat(fd, "", target, sizeof target);
      close(fd);
      if (++links > kMostLinks) return WalkFailed(ELOOP, last, code);
      if (t <= 0 || static_cast<size_t>(t) >= sizeof target) return InPlaceFit::kUnknown;
      size_t tail = strlen(next);
      size_t used = static_cast<size_t>(t) + (last ? 0 : 1);
      if (used + tail >= sizeof Rest) return WalkFailed(ENAMETOOLONG, last, code);
      memmove(Rest + used, next, tail + 1);
      memcpy(Rest, target, static_cast<size_t>(t));
      if (!last) Rest[t] = '/';
      at = Rest;
      continue;
    }
    if (last) {
      close(fd);
      memcpy(Leaf, comp, len + 1);
      return InPlaceFit::kFit;
    }
    if (!S_ISDIR(st.st_mode)) {
      close(fd);
      return WalkFailed(ENOTDIR, false, code);
    }
    close(dir);
    dir = fd;
    at = next;
  }
}

// Whether `fd` is a file an edit may replace: regular, with one name.
InPlaceFit FitOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return InPlaceFit::kNotRegular;
  return st.st_nlink > 1 ? InPlaceFit::kOtherNames : InPlaceFit::kFit;
}

// Extended attributes (the ACL among them) as the kernel passes them: a
// list and a value of at most 64 KiB each.
char FromNames[65536];
char ToNames[65536];
char Value[65536];
constexpr char kCapabilities[] = "security.capability";

bool Listed(const char* names, ssize_t n, const char* name) {
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(strlen(names + i)) + 1) {
    if (strcmp(names + i, name) == 0) return true;
  }
  return false;
}

// Exactly the original's extended attributes on the new file, but its
// capabilities (set last): each of the original's set, and each other one
// the new file has removed (the entries a directory's default ACL gave it,
// which would open a private file to other users). A file system without
// them has none to keep.
uint16_t CopyAttributes(int from, int to) {
  uint16_t lost = 0;
  ssize_t n = flistxattr(from, FromNames, sizeof FromNames);
  if (n < 0) n = 0;
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(strlen(FromNames + i)) + 1) {
    const char* name = FromNames + i;
    if (strcmp(name, kCapabilities) == 0) continue;
    ssize_t len = fgetxattr(from, name, Value, sizeof Value);
    if (len < 0 || fsetxattr(to, name, Value, static_cast<size_t>(len), 0) != 0) {
      lost |= kLostAttributes;
    }
  }
  ssize_t m = flistxattr(to, ToNames, sizeof ToNames);
  for (ssize_t i = 0; i < m; i += static_cast<ssize_t>(strlen(ToNames + i)) + 1) {
    const char* name = ToNames + i;
    if (Listed(FromNames, n, name)) continue;
    if (fremovexattr(to, name) != 0 && errno != ENODATA) lost |= kLostAttributes;
  }
  return lost;
}

// The original's capabilities, which a change of owner or a write would
// clear: the very last.
uint16_t CopyCapabilities(int from, int to) {
  ssize_t len = fgetxattr(from, kCapabilities, Value, sizeof Value);
  if (len < 0) return 0;  // none (ENODATA), or a file system without them
  return fsetxattr(to, kCapabilities, Value, static_cast<size_t>(len), 0) == 0 ? 0
                                                                               : kLostCapabilities;
}

// Names on standard error what the new file could not keep: what the user
// may not set (a capability without the superuser, set-group-ID outside the
// file's group) is never dropped silently.
void WarnLost(uint16_t lost) {
  if (lost == 0) return;
  static HostStr line;
  StrSetZ(line, "Warning: ");
  StrAppend(line, Shown);
  StrAppendZ(line, " is edited, but you may not keep its ");
  bool first = true;
  for (unsigned bit = 0; bit < sizeof kLostWords / sizeof kLostWords[0]; ++bit) {
    if ((lost & (1u << bit)) == 0) continue;
    if (!first) StrAppendZ(line, ", ");
    StrAppendZ(line, kLostWords[bit]);
    first = false;
  }
  ScreenLineNow(line);
}

// The new file made as the original is, after its data: its owner and
// group (the superuser may set both; another user the group at most, where
// it is one of the user's), then its extended attributes and ACL, then its
// mode (a change of owner clears the set-user-ID and set-group-ID bits),
// then its capabilities (a change of owner clears them too).
uint16_t LikeOriginal(int fd) {
  if (fchown(fd, Opened.st_uid, Opened.st_gid) != 0) {
    if (geteuid() == 0) return HostErrorCode(errno, HostOp::kCreate);
    int kept = fchown(fd, static_cast<uid_t>(-1), Opened.st_gid);
    (void)kept;  // what is not kept is named below
  }
  struct stat got;
  if (fstat(fd, &got) != 0) return HostErrorCode(errno, HostOp::kCreate);
  uint16_t lost = CopyAttributes(Locked, fd);
  // A set-user-ID or set-group-ID bit means the original's owner or group,
  // and is not given to another.
  mode_t mode = Opened.st_mode & 07777;
  if (got.st_uid != Opened.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (got.st_gid != Opened.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  if (fchmod(fd, mode) != 0) return HostErrorCode(errno, HostOp::kCreate);
  lost |= CopyCapabilities(Locked, fd);
  if (fstat(fd, &got) != 0) return HostErrorCode(errno, HostOp::kCreate);
  WarnLost(static_cast<uint16_t>(lost | InPlaceLost(Opened, got)));
  return 0;
}

void Forget() {
  CloseIfOpen(Locked);
  CloseIfOpen(Dir);
}

}  // namespace

InPlaceFit InPlaceOpen(const char* path, const HostView& shown, int& fd, uint16_t& code,
                       int (*waitLock)(int fd)) {
  fd = -1;
  code = 0;
  Forget();
  Shown = shown;
  for (int tries = 0; tries < kMostTries; ++tries) {
    int dir = -1;
    struct stat st;
    InPlaceFit fit = Walk(path, dir, st, code);
    if (fit == InPlaceFit::kFit) fit = FitOf(st);
    if (fit != InPlaceFit::kFit) {
      CloseIfOpen(dir);
      return fit;
    }
    int file = openat(dir, Leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
      int err = errno;
      close(dir);
      // Replaced by a link or removed since the walk: the name is taken
      // afresh.
      if (err == ELOOP || err == ENOENT) continue;
      code = HostErrorCode(err, HostOp::kOpen);
      return InPlaceFit::kMissing;
    }
    struct stat got;
    bool same = fstat(file, &got) == 0 && got.st_dev == st.st_dev && got.st_ino == st.st_ino;
    // Another run's edit of this file ends first. A file system without
    // locks (or one that locks only files open for writing, as NFS does)
    // leaves the check before the rename alone.
    int err = same ? waitLock(file) : 0;
    if (err != 0 && err != ENOLCK && err != EOPNOTSUPP && err != EINVAL && err != EBADF) {
      close(file);
      close(dir);
      code = HostErrorCode(err, HostOp::kOpen);
      return InPlaceFit::kMissing;
    }
    // The name must still reach the file now locked: a run that waited
    // finds the file the one before it put in place, and edits that one.
    struct stat now;
    if (!same || fstatat(dir, Leaf, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != got.st_dev ||
        now.st_ino != got.st_ino || fstat(file, &Opened) != 0) {
      close(file);
      close(dir);
      continue;
    }
    fit = FitOf(Opened);
    // The run reads through a second descriptor, which it closes before
    // the rename; this one holds the lock to the end of the edit.
    fd = fit == InPlaceFit::kFit ? fcntl(file, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
      close(file);
      close(dir);
      if (fit != InPlaceFit::kFit) return fit;
      code = HostErrorCode(errno, HostOp::kOpen);
      return InPlaceFit::kMissing;
    }
    // The run's questions of the file it reads are answered from the
    // description taken with the lock, which the check before the rename
    // compares with.
    Described(fd, Opened);
    Dir = dir;
    Locked = file;
    return InPlaceFit::kFit;
  }
  return InPlaceFit::kUnknown;
}

uint16_t InPlaceCreate(int& fd) {
  fd = -1;
  if (Dir < 0 || Locked < 0) return kIoFileNotOpen;
  // A file the user may not write is not written, in place or otherwise,
  // though its directory would let a rename replace it.
  int access = faccessat(Locked, "", W_OK, AT_EACCESS | AT_EMPTY_PATH);
  if (access != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A kernel that asks no open file: asked by its name, which the check
    // before the rename holds to this file.
    access = faccessat(Dir, Leaf, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW);
  }
  if (access != 0) return HostErrorCode(errno, HostOp::kCreate);
  // A name no file has: this process and a count, made exclusively and
  // private until the edit is whole.
  for (unsigned n = 0; n < kMostNames; ++n) {
    snprintf(Pending, sizeof Pending, ".quendral-%ld-%u.tmp", static_cast<long>(getpid()), n);
    fd = openat(Dir, Pending, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      Undescribe(fd);
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) break;
  }
  int err = fd < 0 && errno != EEXIST ? errno : EEXIST;
  Pending[0] = '\0';
  return HostErrorCode(err, HostOp::kCreate);
}

// Written out to the disk before the rename, as an editor saves: after a
// crash of the machine the name holds the old bytes or the new ones, never
// a file whose blocks were not yet written.
uint16_t InPlaceReplace(int fd, bool& changed) {
  changed = false;
  uint16_t code = LikeOriginal(fd);
  if (code != 0) return code;
  int synced;
  do {
    synced = fsync(fd);
  } while (synced != 0 && errno == EINTR);
  if (synced != 0) return HostErrorCode(errno, HostOp::kWrite);
  Undescribe(fd);
  if (close(fd) != 0 && errno != EINTR) return HostErrorCode(errno, HostOp::kWrite);
  struct stat now;
  struct stat current;
  if (fstatat(Dir, Leaf, &now, AT_SYMLINK_NOFOLLOW) != 0 || fstat(Locked, &current) != 0 ||
      !SameFileUnchanged(Opened, now, current)) {
    changed = true;
    return 0;
  }
  if (renameat(Dir, Pending, Dir, Leaf) != 0) return HostErrorCode(errno, HostOp::kCreate);
  Pending[0] = '\0';
  Forget();
  return 0;
}

void InPlaceAbandon() {
  if (Pending[0] != '\0' && Dir >= 0) unlinkat(Dir, Pending, 0);
  Pending[0] = '\0';
}

// --- The services of the contract ---------------------------------------------

namespace {

// Takes the lock of a file to edit, waiting for another run's edit of it;
// Ctrl-C ends the wait.
int WaitLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return errno;
    CheckBreak();
  }
}

}  // namespace

InPlaceFit PlatformOpenInPlace(const HostView& path, FileHandle& h, uint16_t& code) {
  CheckBreak();
  h = kNoFile;
  code = 0;
  if (path.len > kHostStrCap) {
    code = HostErrorCode(ENAMETOOLONG, HostOp::kDir);
    return InPlaceFit::kNoDirectory;
  }
  int fd = -1;
  InPlaceFit fit = InPlaceOpen(HostPath(path.bytes, path.len), path, fd, code, WaitLock);
  if (fd >= 0) h = static_cast<FileHandle>(fd);
  return fit;
}

uint16_t PlatformCreateBeside(FileHandle /*source*/, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  int fd = -1;
  uint16_t code = InPlaceCreate(fd);
  if (fd >= 0) h = static_cast<FileHandle>(fd);
  return code;
}

uint16_t PlatformReplaceWith(FileHandle h, bool& changed) {
  CheckBreak();
  changed = false;
  return InPlaceReplace(h, changed);
}
