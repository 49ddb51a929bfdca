#include "in_place.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "host_errors.h"

namespace {

// The file being replaced, through its links, and the new file beside it;
// Pending[0] is NUL while no new file waits.
char Target[PATH_MAX];
char Pending[PATH_MAX];

// Extended attributes (ACLs among them) as the kernel passes them: a list
// and a value of at most 64 KiB each.
char AttrNames[65536];
char AttrValue[65536];

// The source's extended attributes onto the new file. A host or file
// system without them has none to keep.
uint16_t CopyAttributes(int from, int to) {
  ssize_t n = flistxattr(from, AttrNames, sizeof AttrNames);
  if (n < 0) return errno == ENOTSUP ? 0 : HostErrorCode(errno, HostOp::kCreate);
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(strlen(AttrNames + i)) + 1) {
    ssize_t len = fgetxattr(from, AttrNames + i, AttrValue, sizeof AttrValue);
    if (len < 0 || fsetxattr(to, AttrNames + i, AttrValue, static_cast<size_t>(len), 0) != 0) {
      return HostErrorCode(errno, HostOp::kCreate);
    }
  }
  return 0;
}

// The new file made as the source is: its owner and group where the user
// may set them (the superuser may; another user keeps the group at most),
// then its mode (a change of owner clears set-user-ID bits), then its
// attributes.
uint16_t LikeSource(int fd, const struct stat& st, int source) {
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    if (geteuid() == 0) return HostErrorCode(errno, HostOp::kCreate);
    // Failing that too, the group stays the user's own.
    int kept = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    (void)kept;
  }
  if (fchmod(fd, st.st_mode & 07777) != 0) return HostErrorCode(errno, HostOp::kCreate);
  return CopyAttributes(source, fd);
}

}  // namespace

InPlaceFit InPlaceFitOf(const char* path) {
  int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return InPlaceFit::kMissing;  // its open will say why
  struct stat st;
  bool known = fstat(fd, &st) == 0;
  close(fd);
  if (!known) return InPlaceFit::kUnknown;
  if (!S_ISREG(st.st_mode)) return InPlaceFit::kNotRegular;
  return st.st_nlink > 1 ? InPlaceFit::kOtherNames : InPlaceFit::kFit;
}

uint16_t InPlaceCreate(int source, const char* path, int& fd) {
  fd = -1;
  struct stat st;
  if (fstat(source, &st) != 0) return HostErrorCode(errno, HostOp::kCreate);
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return kIoAccessDenied;
  // A file the user may not write is not written, in place or otherwise,
  // though its directory would let a rename replace it.
  if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
    return HostErrorCode(errno, HostOp::kCreate);
  // The file the name reaches: a symbolic link stays, its file is edited.
  if (realpath(path, Target) == nullptr) return HostErrorCode(errno, HostOp::kCreate);
  char* slash = strrchr(Target, '/');
  size_t dirLen = static_cast<size_t>(slash - Target) + 1;
  // A name no file has: its own process and a count, made exclusively.
  for (unsigned n = 0;; ++n) {
    int len = snprintf(Pending, sizeof Pending, "%.*s.quendral-%ld-%u.tmp",
                       static_cast<int>(dirLen), Target, static_cast<long>(getpid()), n);
    if (len < 0 || static_cast<size_t>(len) >= sizeof Pending) {
      Pending[0] = '\0';
      return HostErrorCode(ENAMETOOLONG, HostOp::kCreate);
    }
    fd = open(Pending, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    if (errno != EEXIST && errno != EINTR) {
      Pending[0] = '\0';
      return HostErrorCode(errno, HostOp::kCreate);
    }
  }
  return LikeSource(fd, st, source);
}

// Written out to the disk before the rename, as an editor saves: after a
// crash of the machine the name holds the old bytes or the new ones, never
// a file whose blocks were not yet written.
uint16_t InPlaceReplace(int fd) {
  int synced;
  do {
    synced = fsync(fd);
  } while (synced != 0 && errno == EINTR);
  if (synced != 0) return HostErrorCode(errno, HostOp::kWrite);
  if (close(fd) != 0 && errno != EINTR) return HostErrorCode(errno, HostOp::kWrite);
  if (rename(Pending, Target) != 0) return HostErrorCode(errno, HostOp::kCreate);
  Pending[0] = '\0';
  return 0;
}

void InPlaceAbandon() {
  if (Pending[0] != '\0') unlink(Pending);
  Pending[0] = '\0';
}
