// What the host said of each open file, asked once for the open's life:
// what a file is (its kind, its device and inode, its mode, the size it had)
// does not change while it is open, so every question of it is answered
// from one description, and the answers agree with one another.
#include <errno.h>
#include <sys/stat.h>

#include "port.h"

namespace {

// The run holds few files at once: the standard handles, the configuration
// file or the source, the destination, the file an edit reads and its new
// file. A file that finds no free entry is one the run cannot tell about
// (EMFILE), so it is refused, not described twice.
struct Description {
  int fd = -1;
  int err = 0;  // the host's error where it could not describe the file
  struct stat st;
};
Description Table[8];

Description* EntryOf(int fd) {
  for (Description& d : Table) {
    if (d.fd == fd) return &d;
  }
  return nullptr;
}

Description* FreeEntry() { return EntryOf(-1); }

}  // namespace

struct stat* DescriptionOf(int fd) {
  if (fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  Description* d = EntryOf(fd);
  if (d == nullptr) {
    d = FreeEntry();
    if (d == nullptr) {
      errno = EMFILE;
      return nullptr;
    }
    d->fd = fd;
    d->err = fstat(fd, &d->st) == 0 ? 0 : errno;
  }
  if (d->err != 0) {
    errno = d->err;
    return nullptr;
  }
  return &d->st;
}

void Described(int fd, const struct stat& st) {
  Description* d = EntryOf(fd);
  if (d == nullptr) d = FreeEntry();
  if (d == nullptr) return;
  d->fd = fd;
  d->err = 0;
  d->st = st;
}

void Undescribe(int fd) {
  Description* d = EntryOf(fd);
  if (d != nullptr) *d = Description();
}
