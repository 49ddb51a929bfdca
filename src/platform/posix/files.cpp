// The files of a run on a POSIX host: opened, created, cut, described, read,
// written and closed, each call's failure mapped onto the system's codes.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_errors.h"
#include "pieces.h"
#include "platform/platform.h"
#include "port.h"

uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  const char* host = HostPath(name.bytes, name.len);
  // Without O_NONBLOCK a FIFO's open waits for a writer, as a reader of a
  // pipe source should; a file-only open must never wait.
  int flags = O_RDONLY | O_CLOEXEC | (fileOnly ? O_NONBLOCK : 0);
  int fd;
  do {
    fd = open(host, flags);
    if (fd < 0 && errno == EINTR) CheckBreak();
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostErrorCode(errno, HostOp::kOpen);
  // A file that cannot be described is not read: whether it is one is not
  // known.
  Undescribe(fd);
  const struct stat* st = DescriptionOf(fd);
  int err = st == nullptr ? errno : EISDIR;
  if (st == nullptr || S_ISDIR(st->st_mode) || (fileOnly && !S_ISREG(st->st_mode))) {
    Undescribe(fd);
    close(fd);
    return HostErrorCode(err, HostOp::kOpen);
  }
  h = static_cast<FileHandle>(fd);
  return 0;
}

namespace {

int OpenTaking(const char* host, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(host, flags | O_CLOEXEC, mode);
    if (fd < 0 && errno == EINTR) CheckBreak();
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

uint16_t PlatformCreate(const HostStr& name, FileHandle like, FileHandle& h, bool& created) {
  CheckBreak();
  h = kNoFile;
  created = false;
  const char* host = HostPath(name.bytes, name.len);
  int fd = OpenTaking(host, O_WRONLY, 0);
  if (fd < 0 && errno == ENOENT) {
    // A new file is no more open than the file it copies; where the
    // source's bits cannot be read, it is the user's alone.
    mode_t mode = 0666;
    const struct stat* st = DescriptionOf(like);
    if (st == nullptr) {
      mode = 0600;
    } else if (S_ISREG(st->st_mode)) {
      mode = st->st_mode & 0666;
    }
    // O_EXCL: a file this open makes is new, and a symbolic link is never
    // followed to create the name it points to.
    fd = OpenTaking(host, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      // Made by another meanwhile, or a symbolic link to nothing: the name
      // exists, and only an existing file behind it is written.
      fd = OpenTaking(host, O_WRONLY, 0);
      if (fd < 0 && errno == ENOENT) {
        NoteOwnFailure("A symbolic link to nothing", kIoAccessDenied);
        return kIoAccessDenied;
      }
    }
  }
  if (fd < 0) return HostErrorCode(errno, HostOp::kCreate);
  Undescribe(fd);
  h = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t PlatformCutToEmpty(FileHandle h) {
  CheckBreak();
  if (h <= STDERR_FILENO) return 0;
  struct stat* st = DescriptionOf(h);
  if (st == nullptr) return HostErrorCode(errno, HostOp::kCreate);
  if (!S_ISREG(st->st_mode)) return 0;
  if (ftruncate(h, 0) != 0) return HostErrorCode(errno, HostOp::kCreate);
  st->st_size = 0;
  return 0;
}

// Sizes and offsets are 64 bits on every host (the build asks for them on
// 32-bit ones): a source of 2 GiB or more must be seen as one.
static_assert(sizeof(off_t) == 8, "the POSIX port needs 64-bit file offsets");

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  CheckBreak();
  size = 0;
  const struct stat* st = DescriptionOf(h);
  if (st == nullptr) return HostErrorCode(errno, HostOp::kOther);
  // A stream has no size; neither has a file whose size the host does not
  // know (a file of /proc says 0), which is read as a stream.
  if (!S_ISREG(st->st_mode) || st->st_size == 0) return 0;
  // Standard input may stand anywhere in its file: the rest is the source.
  off_t pos = lseek(h, 0, SEEK_CUR);
  if (pos < 0) pos = 0;
  off_t left = pos < st->st_size ? st->st_size - pos : 0;
  size = static_cast<uint64_t>(left) > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
  return 0;
}

bool PlatformIsStream(FileHandle h) {
  const struct stat* st = DescriptionOf(h);
  return st != nullptr && (!S_ISREG(st->st_mode) || st->st_size == 0);
}

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  CheckBreak();
  got = 0;
  // A pipe delivers in pieces; a file read stops short only at its end.
  while (got < count) {
    ssize_t n = read(h, buf + got, count - got);
    if (n < 0) {
      if (errno == EINTR) {
        CheckBreak();
        continue;
      }
      return HostErrorCode(errno, HostOp::kRead);
    }
    if (n == 0) break;
    got = static_cast<uint16_t>(got + n);
  }
  return 0;
}

namespace {

// The rest of a write whose first host call gave `n` without moving every
// byte. A partial write is retried for the rest; a write that cannot go on
// (no space, nobody reading) leaves the count short, as a full disk does.
[[gnu::noinline]] uint16_t WriteRest(FileHandle h, const uint8_t* buf, uint16_t count, ssize_t n,
                                     uint16_t& put) {
  for (;;) {
    if (n < 0) {
      if (errno != EINTR) {
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EPIPE) {
          NoteHostFailure(errno, kIoShortWrite);
          return 0;
        }
        return HostErrorCode(errno, HostOp::kWrite);
      }
      CheckBreak();
    } else if (n == 0) {
      NoteOwnFailure("No byte was written", kIoShortWrite);
      return 0;
    } else {
      put = static_cast<uint16_t>(put + n);
    }
    if (put >= count) return 0;
    n = write(h, buf + put, count - put);
  }
}

}  // namespace

// Kept small, so that the usual write (one host call that moves every byte)
// is inlined where the system writes.
uint16_t PlatformWriteNear(FileHandle h, const uint8_t* buf, uint16_t count, uint16_t& put) {
  // Ctrl-C is taken between the steps of the run, never as a write of
  // standard output begins: what its buffer holds leaves whole, and the
  // next step ends the run. Only a write that waits with nothing moved
  // (nobody reads) gives way to it.
  if (h > STDERR_FILENO) CheckBreak();
  if (h == STDOUT_FILENO && StdOutNull) {
    put = count;
    return 0;
  }
  put = 0;
  if (count == 0) return 0;
  ssize_t n = write(h, buf, count);
  if (n == count) {
    put = count;
    return 0;
  }
  return WriteRest(h, buf, count, n, put);
}

uint16_t PlatformClose(FileHandle h) {
  CheckBreak();
  if (h <= STDERR_FILENO) return 0;
  PiecesForget(h);
  Undescribe(h);
  if (close(h) != 0 && errno != EINTR) return HostErrorCode(errno, HostOp::kOther);
  return 0;
}
