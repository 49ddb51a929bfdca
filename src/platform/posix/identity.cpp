// Whether two names or handles reach one file on a POSIX host, by device and
// inode; the full name of a file; and the warning for a configuration file
// that may not be the user's own.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_errors.h"
#include "platform/platform.h"
#include "port.h"
#include "screen.h"

namespace {

// A lookup that failed: no file has the name (a missing file or
// directory, a file where a directory was named, a link that leads
// nowhere, a name longer than the host takes), or the host could not tell
// (no access on the way, a failing call).
FileIdentity Absent(int err) {
  return err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG
             ? FileIdentity::kOther
             : FileIdentity::kUnknown;
}

// The file that `path` names, in two steps, its directory and then its
// name, as the run reaches a file (a change of directory, then the name): a
// path longer than the host takes in one call is found wherever its parts
// are taken. Opened without reading (O_PATH), so that nothing waits, then
// asked: kOther where no file has the name (then no open of the run
// reaches it either), kUnknown where it cannot be opened for another
// reason or the host cannot say what it is.
FileIdentity StatInSteps(char* path, struct stat& st) {
  char* slash = strrchr(path, '/');
  int dir = AT_FDCWD;
  const char* name = path;
  if (slash != nullptr) {
    if (slash == path) {
      dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
      *slash = '\0';
      dir = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
      *slash = '/';
    }
    if (dir < 0) return Absent(errno);
    name = slash[1] != '\0' ? slash + 1 : ".";
  }
  int fd = openat(dir, name, O_PATH | O_CLOEXEC);
  int err = errno;
  if (dir != AT_FDCWD) close(dir);
  if (fd < 0) return Absent(err);
  bool known = fstat(fd, &st) == 0;
  close(fd);
  return known ? FileIdentity::kSame : FileIdentity::kUnknown;
}

// Two files the host described: one file where device and inode agree. A
// terminal, a device or a pipe shares nothing that writing would overwrite.
FileIdentity Compare(const struct stat& a, const struct stat& b) {
  if (!S_ISREG(a.st_mode) && !S_ISBLK(a.st_mode)) return FileIdentity::kOther;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? FileIdentity::kSame : FileIdentity::kOther;
}

}  // namespace

FileIdentity PlatformSameFile(FileHandle open, const HostView& openName, const HostStr& otherPath) {
  const struct stat* a = DescriptionOf(open);
  if (a == nullptr) return FileIdentity::kUnknown;
  // A standard handle asks whether writing to it would overwrite the file:
  // only where it is a file, and then a name that cannot be looked up
  // cannot be told from it.
  bool standard = open <= STDERR_FILENO && openName.len == 0;
  if (standard && !S_ISREG(a->st_mode) && !S_ISBLK(a->st_mode)) return FileIdentity::kOther;
  struct stat b;
  FileIdentity found = StatInSteps(HostPath(otherPath.bytes, otherPath.len), b);
  // The source's own open, made after this, says why it fails.
  if (found == FileIdentity::kUnknown && !standard) return FileIdentity::kOther;
  if (found != FileIdentity::kSame) return found;
  return Compare(*a, b);
}

FileIdentity PlatformSameOpenFile(FileHandle a, FileHandle b) {
  const struct stat* sa = DescriptionOf(a);
  const struct stat* sb = sa != nullptr ? DescriptionOf(b) : nullptr;
  if (sb == nullptr) return FileIdentity::kUnknown;
  return Compare(*sa, *sb);
}

// A directory whose name cannot be had (removed meanwhile) gives the name
// alone.
void PlatformFullName(const HostStr& name, HostStr& full) {
  static char dir[kHostStrCap + 1];
  const char* host = HostPath(name.bytes, name.len);
  StrClear(full);
  if (host[0] != '/' && getcwd(dir, sizeof dir) != nullptr) {
    StrSetZ(full, dir);
    if (strcmp(host, ".") == 0) return;
    if (full.len == 0 || full.bytes[full.len - 1] != '/') StrAppendZ(full, "/");
  }
  StrAppendZ(full, host);
}

void PlatformWarnIfNotOwn(FileHandle h, const HostStr& name) {
  const struct stat* st = DescriptionOf(h);
  struct stat link;
  struct stat dir;
  const char* why = nullptr;
  // The file is searched for in the current directory, which holds its
  // name; the name and the directory are looked up, the file is the open
  // one.
  if (st == nullptr ||
      fstatat(AT_FDCWD, HostPath(name.bytes, name.len), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
      stat(".", &dir) != 0) {
    why = "its owner cannot be read";
  } else if (st->st_uid != geteuid() && st->st_uid != 0) {
    why = "it belongs to another user";
  } else if (S_ISLNK(link.st_mode) && link.st_uid != geteuid() && link.st_uid != 0) {
    why = "it is reached through a link of another user";
  } else if ((st->st_mode & S_IWOTH) != 0) {
    why = "every user may write it";
  } else if ((st->st_mode & S_IWGRP) != 0) {
    why = "its group may write it";
  } else if ((dir.st_mode & S_IWOTH) != 0 && (dir.st_mode & S_ISVTX) == 0) {
    why = "every user may replace it in its directory";
  }
  if (why == nullptr) return;
  static HostStr full;
  PlatformFullName(name, full);
  static HostStr line;
  StrSetZ(line, "Warning: ");
  StrAppend(line, full);
  StrAppendZ(line, " is used, but ");
  StrAppendZ(line, why);
  StrAppendZ(line, ": its pairs may not be yours");
  ScreenLineNow(line);
}
