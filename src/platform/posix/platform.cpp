// DOS-like services on a POSIX host: one drive C: whose root is "/", both
// "\" and "/" as separators, Ctrl-C (SIGINT, and SIGTERM and SIGHUP alike)
// seen at the service calls.
#include "platform/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_errors.h"
#include "screen.h"

extern char** environ;

namespace {

// The command line as DOS would see it: all arguments joined by blanks.
constexpr size_t kTailCap = 4096;
uint8_t Tail[kTailCap];
size_t TailLen = 0;

bool StdOutDevice = false;

volatile sig_atomic_t BreakSeen = 0;

// The signals the run takes over: the first end the run as Ctrl-C does, the
// others are ignored, so that a closed pipe on standard output (SIGPIPE) and
// a file-size limit (SIGXFSZ) are short writes, not the end of the process.
constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction SavedBreak[sizeof kBreakSignals / sizeof kBreakSignals[0]];
struct sigaction SavedIgnored[sizeof kIgnoredSignals / sizeof kIgnoredSignals[0]];

constexpr uint16_t kFileNotOpen = 103;
constexpr uint16_t kBadDrive = 15;
// DOS passes at most 127 bytes of a path to its change of directory; a host
// path may be as long as the whole string, or the start directory of a deep
// tree could not be made current again.
constexpr size_t kDirPathLimit = kShortStrCap;

void OnInterrupt(int) { BreakSeen = 1; }

// Every service call looks for Ctrl-C first, as DOS does.
// The flag is taken once: the end of the run makes service calls of its own.
void CheckBreak() {
  if (BreakSeen) {
    BreakSeen = 0;
    BreakHandler();
  }
}

// A path of the system's, as the host spells it: "\" becomes "/".
void HostPath(const uint8_t* p, size_t n, char* out) {
  for (size_t i = 0; i < n; ++i) out[i] = p[i] == '\\' ? '/' : static_cast<char>(p[i]);
  out[n] = '\0';
}

bool IsOurDrive(uint8_t letter) { return letter == 'C' || letter == 'c'; }

// A full path as the host spells it; false when it names another drive.
bool HostFullPath(const ShortStr& path, char* out) {
  size_t from = 0;
  if (path.len >= 2 && path.bytes[1] == ':') {
    if (!IsOurDrive(path.bytes[0])) return false;
    from = 2;
  }
  HostPath(path.bytes + from, path.len - from, out);
  return true;
}

bool IsOpen(FileHandle h) { return h >= 0; }

// A standard descriptor that the caller closed is sent to /dev/null, so
// that no file the run opens becomes standard input, output or error.
void FillStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int got = open("/dev/null", O_RDWR);  // takes the lowest free descriptor: fd
    if (got >= 0 && got != fd) close(got);
  }
}

void RestoreSignals() {
  for (size_t i = 0; i < sizeof kBreakSignals / sizeof kBreakSignals[0]; ++i) {
    sigaction(kBreakSignals[i], &SavedBreak[i], nullptr);
  }
  for (size_t i = 0; i < sizeof kIgnoredSignals / sizeof kIgnoredSignals[0]; ++i) {
    sigaction(kIgnoredSignals[i], &SavedIgnored[i], nullptr);
  }
}

}  // namespace

// --- Entry -------------------------------------------------------------------

int main(int argc, char** argv) {
  FillStandardDescriptors();
  for (int i = 1; i < argc; ++i) {
    if (i > 1 && TailLen < kTailCap) Tail[TailLen++] = ' ';
    for (const char* a = argv[i]; *a != '\0' && TailLen < kTailCap; ++a) {
      Tail[TailLen++] = static_cast<uint8_t>(*a);
    }
  }
  PlatformStart();
  RunQuendral();
}

// --- Start and end -----------------------------------------------------------

void PlatformStart() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterrupt;  // no SA_RESTART: a blocked call returns EINTR
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < sizeof kBreakSignals / sizeof kBreakSignals[0]; ++i) {
    sigaction(kBreakSignals[i], &sa, &SavedBreak[i]);
  }
  sa.sa_handler = SIG_IGN;
  for (size_t i = 0; i < sizeof kIgnoredSignals / sizeof kIgnoredSignals[0]; ++i) {
    sigaction(kIgnoredSignals[i], &sa, &SavedIgnored[i]);
  }

  struct stat st;
  StdOutDevice = fstat(STDOUT_FILENO, &st) == 0 && S_ISCHR(st.st_mode);
}

void PlatformExit(uint8_t status) {
  ScreenEnd();
  RestoreSignals();
  _exit(status);
}

// --- Command line and environment ------------------------------------------

uint8_t PlatformArgCount() {
  uint8_t count = 0;
  size_t i = 0;
  while (i < TailLen) {
    while (i < TailLen && Tail[i] <= ' ') ++i;
    if (i == TailLen) break;
    if (count < 255) ++count;
    while (i < TailLen && Tail[i] > ' ') ++i;
  }
  return count;
}

void PlatformArg(uint8_t n, ShortStr& out) {
  StrClear(out);
  uint8_t seen = 0;
  size_t i = 0;
  while (i < TailLen) {
    while (i < TailLen && Tail[i] <= ' ') ++i;
    if (i == TailLen) return;
    ++seen;
    while (i < TailLen && Tail[i] > ' ') {
      if (seen == n) StrAppendByte(out, Tail[i]);
      ++i;
    }
    if (seen == n) return;
  }
}

void PlatformGetEnv(const char* name, ShortStr& out) {
  StrClear(out);
  size_t n = strlen(name);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (strncmp(*e, name, n) == 0 && (*e)[n] == '=') {
      StrSetZ(out, *e + n + 1);
      return;
    }
  }
}

// --- Directories -------------------------------------------------------------

uint16_t PlatformMarkDir(DirMark& mark) {
  CheckBreak();
  if (mark.fd >= 0) close(mark.fd);
  mark.fd = -1;
  // O_PATH: a directory that may be entered but not listed is held too.
  int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return HostErrorCode(errno, HostOp::Dir);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_nlink == 0) {  // removed: no name leads there
    close(fd);
    return HostErrorCode(ENOENT, HostOp::Dir);
  }
  mark.fd = fd;
  return 0;
}

uint16_t PlatformReturnToDir(const DirMark& mark) {
  CheckBreak();
  if (mark.fd < 0) return 0;
  if (fchdir(mark.fd) != 0) return HostErrorCode(errno, HostOp::Dir);
  return 0;
}

uint16_t PlatformChangeDir(const ShortStr& path) {
  CheckBreak();
  if (path.len == 0) return 0;
  size_t len = path.len < kDirPathLimit ? path.len : kDirPathLimit;
  size_t from = 0;
  if (len >= 2 && path.bytes[1] == ':') {
    // One drive: selecting it keeps the current directory.
    if (!IsOurDrive(path.bytes[0])) return kBadDrive;
    if (len == 2) return 0;
    from = 2;
  }
  char host[kDirPathLimit + 1];
  HostPath(path.bytes + from, len - from, host);
  if (chdir(host) != 0) return HostErrorCode(errno, HostOp::Dir);
  return 0;
}

// --- Files -------------------------------------------------------------------

uint16_t PlatformOpenRead(const ShortStr& name, bool fileOnly, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (name.len == 0) {
    h = STDIN_FILENO;
    return 0;
  }
  char host[256];
  HostPath(name.bytes, name.len, host);
  // Without O_NONBLOCK a FIFO's open waits for a writer, as a reader of a
  // pipe source should; a file-only open must never wait.
  int flags = O_RDONLY | O_CLOEXEC | (fileOnly ? O_NONBLOCK : 0);
  int fd;
  do {
    fd = open(host, flags);
    if (fd < 0 && errno == EINTR) CheckBreak();
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostErrorCode(errno, HostOp::Open);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (fileOnly && !S_ISREG(st.st_mode))) {
    close(fd);
    return HostErrorCode(EISDIR, HostOp::Open);
  }
  h = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t PlatformCreate(const ShortStr& name, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (name.len == 0) {
    h = STDOUT_FILENO;
    return 0;
  }
  char host[256];
  HostPath(name.bytes, name.len, host);
  int fd;
  do {
    fd = open(host, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EINTR) CheckBreak();
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostErrorCode(errno, HostOp::Create);
  h = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  CheckBreak();
  size = 0;
  if (!IsOpen(h)) return kFileNotOpen;
  struct stat st;
  if (fstat(h, &st) != 0) return HostErrorCode(errno, HostOp::Other);
  if (!S_ISREG(st.st_mode)) return 0;  // a stream has no size
  // Standard input may stand anywhere in its file: the rest is the source.
  off_t pos = lseek(h, 0, SEEK_CUR);
  if (pos < 0) pos = 0;
  off_t left = pos < st.st_size ? st.st_size - pos : 0;
  size = left > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
  return 0;
}

bool PlatformIsStream(FileHandle h) {
  struct stat st;
  return IsOpen(h) && fstat(h, &st) == 0 && !S_ISREG(st.st_mode);
}

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  CheckBreak();
  got = 0;
  if (!IsOpen(h)) return kFileNotOpen;
  // A pipe delivers in pieces; a file read stops short only at its end.
  while (got < count) {
    ssize_t n = read(h, buf + got, count - got);
    if (n < 0) {
      if (errno == EINTR) {
        CheckBreak();
        continue;
      }
      return HostErrorCode(errno, HostOp::Read);
    }
    if (n == 0) break;
    got = static_cast<uint16_t>(got + n);
  }
  return 0;
}

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  return PlatformReadNear(h, buf, count, got);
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
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EPIPE) return 0;
        return HostErrorCode(errno, HostOp::Write);
      }
      CheckBreak();
    } else if (n == 0) {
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
  CheckBreak();
  put = 0;
  if (!IsOpen(h)) return kFileNotOpen;
  if (count == 0) return 0;
  ssize_t n = write(h, buf, count);
  if (n == count) {
    put = count;
    return 0;
  }
  return WriteRest(h, buf, count, n, put);
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  return PlatformWriteNear(h, buf, count, put);
}

uint16_t PlatformClose(FileHandle h) {
  CheckBreak();
  if (!IsOpen(h)) return kFileNotOpen;
  if (h <= STDERR_FILENO) return 0;
  if (close(h) != 0 && errno != EINTR) return HostErrorCode(errno, HostOp::Other);
  return 0;
}

bool PlatformSameFile(FileHandle open, const ShortStr& openName, const ShortStr& otherPath) {
  if (!IsOpen(open)) return false;
  struct stat a;
  struct stat b;
  if (fstat(open, &a) != 0) return false;
  // Standard output and the source may share a terminal or a device; only
  // a file would be overwritten.
  if (open == kStdOut && openName.len == 0 && !S_ISREG(a.st_mode)) return false;
  if (otherPath.len == 0) {
    if (fstat(STDIN_FILENO, &b) != 0) return false;
  } else {
    char host[300];
    if (!HostFullPath(otherPath, host) || stat(host, &b) != 0) return false;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// --- Memory ------------------------------------------------------------------

bool PlatformAllocBlock(BlockBuf& b) {
  void* p = mmap(nullptr, kBlockBufSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  b = static_cast<BlockBuf>(p);
  return true;
}

void PlatformFreeBlock(BlockBuf b) { munmap(b, kBlockBufSize); }

// --- Standard output and console --------------------------------------------

bool PlatformStdOutIsDevice() { return StdOutDevice; }

void PlatformConsoleChar(uint8_t c) {
  ssize_t ignored = write(STDOUT_FILENO, &c, 1);
  (void)ignored;
}
