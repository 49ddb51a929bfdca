// The block loop's requests in large pieces: a source file of more than a
// piece is read a piece at a time, each block taken from what was read; the
// block writes of a destination file are gathered and written a piece at a
// time, into room reserved for them first. A stream, a standard handle and a
// destination that is no regular file get each request as it comes.
#include "pieces.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "host_errors.h"
#include "platform/platform.h"
#include "port.h"

namespace {

// Measured on 256 MiB in the page cache (bench/RESULTS.md): reads of 256 KiB
// cost as little as larger ones; writes of 1 MiB into reserved room take
// less than half the time of one write a block.
constexpr size_t kReadPiece = 256 * 1024;
constexpr size_t kWritePiece = 1024 * 1024;
// The statements held behind the gathered writes (io/held.h): some 6000
// report lines, those of some hundred KiB of a dense source, before the
// gathered writes go out to make room.
constexpr uint32_t kHoldSize = 512 * 1024;
// A source that one piece holds is read and written as the block loop asks.
constexpr off_t kLeastAhead = static_cast<off_t>(kReadPiece);
// What a reservation leaves free at least, for the file system's own
// records and the other files of the run.
constexpr uint64_t kSpareRoom = 1024 * 1024;

// The three pieces, mapped at the first copy that reads ahead, for the run.
uint8_t* Memory = nullptr;

// The source read ahead: buf[pos..len) are the next bytes, from offset `at`
// of the file; `failure` is the code of the read that failed after them.
struct Ahead {
  int fd = -1;
  uint8_t* buf = nullptr;
  size_t len = 0;
  size_t pos = 0;
  off_t at = 0;
  uint16_t failure = 0;
  int err = 0;  // the host's error of that read, for the failure line
};
Ahead Src;

// The destination's gathered writes: buf[0..len) are held; `given` bytes were
// handed over since the start, `stored` of them are in the file, which
// began at `start`. Once a write of a piece stopped, nothing more is
// written: `failure` is its code (0 for a short write).
struct Gather {
  int fd = -1;
  uint8_t* buf = nullptr;
  size_t len = 0;
  uint64_t given = 0;
  uint64_t stored = 0;
  off_t start = 0;
  bool stopped = false;
  uint16_t failure = 0;
  int err = 0;  // the host's error of the write that stopped, for the failure line
  bool reserved = false;
};
Gather Dest;

// The failure that a block meets now, kept as the host's last: the failure
// line names its reason, whatever the run did since it happened.
uint16_t Met(int err, uint16_t code) {
  if (err != 0) NoteHostFailure(err, code == 0 ? kIoShortWrite : code);
  return code;
}

bool MapMemory() {
  if (Memory != nullptr) return true;
  void* p = mmap(nullptr, kReadPiece + kWritePiece + kHoldSize, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  Memory = static_cast<uint8_t*>(p);
  return true;
}

// Room for `size` bytes of the destination (the source's size), reserved
// where its file system has more free than that and kSpareRoom, and where
// standard output is no file beside it: standard output, and standard
// error's few lines, then find as much room at every write as they would
// without. The file's size stays; PlatformEndBlocks gives back what the
// copy did not fill.
void Reserve(off_t size, const struct stat& dest) {
  if (!ReserveWanted(size, DescriptionOf(STDOUT_FILENO), dest.st_dev)) return;
  struct statvfs fs;
  if (fstatvfs(Dest.fd, &fs) != 0) return;
  uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  if (free <= static_cast<uint64_t>(size) + kSpareRoom) return;
  Dest.reserved = fallocate(Dest.fd, FALLOC_FL_KEEP_SIZE, Dest.start, size) == 0;
}

// Gives back the room reserved beyond the destination's last byte.
void Unreserve() {
  if (!Dest.reserved) return;
  Dest.reserved = false;
  struct stat st;
  if (fstat(Dest.fd, &st) == 0) {
    int ignored = ftruncate(Dest.fd, st.st_size);
    (void)ignored;
  }
}

// Reads the next piece of the source. False at its end; a failure is kept
// for the block that comes to it.
bool ReadPiece() {
  Src.pos = 0;
  Src.len = 0;
  for (;;) {
    ssize_t n = read(Src.fd, Src.buf, kReadPiece);
    if (n > 0) {
      Src.len = static_cast<size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) {
      Src.err = errno;
      Src.failure = HostErrorCode(errno, HostOp::kRead);
      return true;
    }
    CheckBreak();
  }
}

// Writes the held bytes out as one write a block writes its own: a partial
// write is continued, and a write that cannot go on (no room, a size limit,
// nobody reading) stops it short.
void WritePiece() {
  size_t done = 0;
  while (done < Dest.len && !Dest.stopped) {
    ssize_t n = write(Dest.fd, Dest.buf + done, Dest.len - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      Dest.stored += static_cast<uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      Dest.stopped = true;
      Dest.err = n < 0 ? errno : 0;
      if (n < 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG && errno != EPIPE) {
        Dest.failure = HostErrorCode(errno, HostOp::kWrite);
      }
    }
  }
  Dest.len = 0;
}

}  // namespace

bool PlatformBeginBlocks(FileHandle source, FileHandle dest) {
  PlatformEndBlocks();
  if (kOneRequestABlock || source <= STDERR_FILENO) return false;
  const struct stat* st = DescriptionOf(source);
  if (st == nullptr || !S_ISREG(st->st_mode)) return false;
  off_t at = lseek(source, 0, SEEK_CUR);
  if (at < 0 || st->st_size - at <= kLeastAhead || !MapMemory()) return false;
  Src.fd = source;
  Src.buf = Memory;
  Src.at = at;
  if (dest <= STDERR_FILENO) return false;
  const struct stat* dst = DescriptionOf(dest);
  if (dst == nullptr || !S_ISREG(dst->st_mode)) return false;
  off_t start = lseek(dest, 0, SEEK_CUR);
  if (start < 0) return false;
  Dest.fd = dest;
  Dest.buf = Memory + kReadPiece;
  Dest.start = start;
  if (dst->st_size == start) Reserve(st->st_size - at, *dst);
  return true;
}

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  if (h != Src.fd) return PlatformReadNear(h, buf, count, got);
  CheckBreak();
  got = 0;
  if (count == 0) return 0;
  // A file that shrank since its opening ends where this block's read would
  // find its end now, whatever was read of it before.
  struct stat st;
  off_t end = fstat(h, &st) == 0 ? st.st_size : Src.at + count;
  while (got < count && Src.at < end) {
    if (Src.pos == Src.len) {
      if (Src.failure != 0) return Met(Src.err, Src.failure);
      if (!ReadPiece()) break;
      continue;
    }
    size_t take = Src.len - Src.pos;
    if (take > static_cast<size_t>(count - got)) take = count - got;
    if (static_cast<off_t>(take) > end - Src.at) take = static_cast<size_t>(end - Src.at);
    memcpy(buf + got, Src.buf + Src.pos, take);
    Src.pos += take;
    Src.at += static_cast<off_t>(take);
    got = static_cast<uint16_t>(got + take);
  }
  return 0;
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  if (h != Dest.fd) return PlatformWriteNear(h, buf, count, put);
  CheckBreak();
  put = 0;
  if (count == 0) return 0;
  if (Dest.len + count > kWritePiece) WritePiece();
  // Nothing more is written: this write is as short as the one that stopped.
  if (Dest.stopped) return Met(Dest.err, Dest.failure);
  memcpy(Dest.buf + Dest.len, buf, count);
  Dest.len += count;
  Dest.given += count;
  put = count;
  return 0;
}

void PlatformWriteState(uint64_t& given, uint64_t& stored) {
  given = Dest.given;
  stored = Dest.stored;
}

uint16_t PlatformWriteOut(uint64_t& given, uint64_t& stored) {
  if (Dest.fd >= 0) WritePiece();
  PlatformWriteState(given, stored);
  return Dest.stopped ? Met(Dest.err, Dest.failure) : Dest.failure;
}

void PlatformCutBack(uint64_t size) {
  if (Dest.fd < 0) return;
  Dest.len = 0;
  Dest.stopped = true;
  // The file ends there, and nothing is reserved beyond it.
  if (ftruncate(Dest.fd, Dest.start + static_cast<off_t>(size)) == 0) Dest.reserved = false;
}

void PlatformEndBlocks() {
  if (Dest.fd >= 0) Unreserve();
  Src = Ahead();
  Dest = Gather();
}

uint8_t* PlatformHoldArea(uint32_t& size) {
  size = Memory != nullptr ? kHoldSize : 0;
  return Memory != nullptr ? Memory + kReadPiece + kWritePiece : nullptr;
}

void PiecesForget(int fd) {
  if (fd >= 0 && (fd == Src.fd || fd == Dest.fd)) PlatformEndBlocks();
}
