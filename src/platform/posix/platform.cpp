// DOS-like services on a POSIX host: names as the host holds them ("/"
// alone separates directories; "\" and ":" are bytes of a name, and there
// are no drives), Ctrl-C (SIGINT, and SIGTERM and SIGHUP alike) seen at the
// service calls.
#include "platform/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_errors.h"
#include "host_text.h"
#include "in_place.h"
#include "pieces.h"
#include "screen.h"

extern char** environ;

namespace {

static_assert(sizeof(HostStr::bytes) >= 2 * PATH_MAX,
              "a host string holds a directory part and a name the host takes");

// The arguments as the host gave them, each one whole.
int ArgCount = 0;
char** Args = nullptr;

// A name or path of the system's as the host spells it, NUL-terminated: one
// at a time, so one buffer serves every call.
char HostBuf[kHostStrCap + 1];

bool StdOutDevice = false;
bool StdOutTerminal = false;
// Standard output is /dev/null (PlatformStdOutDiscards).
bool StdOutNull = false;

// The signal seen, 0 for none; and the one that ended the run.
volatile sig_atomic_t BreakSeen = 0;
int BreakSignal = 0;

// The signals the run takes over: the first end the run as Ctrl-C does, the
// others are ignored, so that a closed pipe on standard output (SIGPIPE) and
// a file-size limit (SIGXFSZ) are short writes, not the end of the process.
constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction SavedBreak[sizeof kBreakSignals / sizeof kBreakSignals[0]];
struct sigaction SavedIgnored[sizeof kIgnoredSignals / sizeof kIgnoredSignals[0]];

void OnInterrupt(int sig) { BreakSeen = sig; }

// A path or name of the system's as the host is given it, NUL-terminated:
// every name the port hands the host passes here. Its bytes are the host's
// own, "\" and ":" among them; no drive and no other separator is read
// into them.
char* HostPath(const uint8_t* p, size_t n) {
  memcpy(HostBuf, p, n);
  HostBuf[n] = '\0';
  return HostBuf;
}

bool IsOpen(FileHandle h) { return h >= 0; }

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

// Every service call looks for Ctrl-C first, as DOS does.
// The flag is taken once: the end of the run makes service calls of its own.
void CheckBreak() {
  if (BreakSeen) {
    BreakSignal = BreakSeen;
    BreakSeen = 0;
    BreakHandler();
  }
}

// --- Entry -------------------------------------------------------------------

int main(int argc, char** argv) {
  FillStandardDescriptors();
  ArgCount = argc > 0 ? argc - 1 : 0;
  Args = argv;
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
  StdOutTerminal = StdOutDevice && isatty(STDOUT_FILENO);
  // /dev/null open for writing takes every write and keeps nothing: no call
  // is made for it (one that is open for reading only fails each write).
  struct stat null;
  StdOutNull = !kOneRequestABlock && StdOutDevice && stat("/dev/null", &null) == 0 &&
               S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev &&
               (fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) != O_RDONLY;
}

#if defined(QUENDRAL_COVERAGE)
// A coverage build (scripts/coverage.sh) writes out its counts, which _exit
// would leave unwritten.
extern "C" void __gcov_dump();
#endif

void PlatformExit(uint8_t status) {
  PlatformEndBlocks();
  InPlaceAbandon();
  ScreenEnd();
  RestoreSignals();
#if defined(QUENDRAL_COVERAGE)
  __gcov_dump();
#endif
  _exit(status);
}

void PlatformBreakName(HostStr& out) {
  StrAppendZ(out, BreakSignal == SIGTERM ? "SIGTERM" : BreakSignal == SIGHUP ? "SIGHUP" : "SIGINT");
}

// --- Command line and environment ------------------------------------------

// The kernel passes no argument or environment string longer than a
// HostStr holds, so nothing is ever cut here.
uint32_t PlatformArgCount() { return static_cast<uint32_t>(ArgCount); }

namespace {

// A NUL-terminated string of the host as a view. An argument or an
// environment string holds at most 128 KiB (MAX_ARG_STRLEN).
HostView ViewOfZ(const char* z) {
  return {static_cast<HostLen>(strlen(z)), reinterpret_cast<const uint8_t*>(z)};
}

}  // namespace

HostView PlatformArg(uint32_t n) {
  if (n >= 1 && n <= static_cast<uint32_t>(ArgCount)) return ViewOfZ(Args[n]);
  return ViewOfZ("");
}

HostView PlatformGetEnv(const char* name) {
  size_t n = strlen(name);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (strncmp(*e, name, n) == 0 && (*e)[n] == '=') return ViewOfZ(*e + n + 1);
  }
  return ViewOfZ("");
}

// --- Directories -------------------------------------------------------------

uint16_t PlatformMarkDir(DirMark& mark) {
  CheckBreak();
  if (mark.fd >= 0) close(mark.fd);
  mark.fd = -1;
  // O_PATH: a directory that may be entered but not listed is held too.
  int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return HostErrorCode(errno, HostOp::kDir);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_nlink == 0) {  // removed: no name leads there
    close(fd);
    return HostErrorCode(ENOENT, HostOp::kDir);
  }
  mark.fd = fd;
  return 0;
}

uint16_t PlatformReturnToDir(const DirMark& mark) {
  CheckBreak();
  if (mark.fd < 0) return 0;
  if (fchdir(mark.fd) != 0) return HostErrorCode(errno, HostOp::kDir);
  return 0;
}

// No drives: "C:" and "D:\DATA" name directories of the current one, as any
// other name does.
uint16_t PlatformChangeDir(const HostStr& path) {
  CheckBreak();
  if (path.len == 0) return 0;
  if (chdir(HostPath(path.bytes, path.len)) != 0) return HostErrorCode(errno, HostOp::kDir);
  return 0;
}

// --- Files -------------------------------------------------------------------

uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (name.len == 0) {
    h = STDIN_FILENO;
    return 0;
  }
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
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (fileOnly && !S_ISREG(st.st_mode))) {
    close(fd);
    return HostErrorCode(EISDIR, HostOp::kOpen);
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
  if (name.len == 0) {
    h = STDOUT_FILENO;
    return 0;
  }
  const char* host = HostPath(name.bytes, name.len);
  int fd = OpenTaking(host, O_WRONLY, 0);
  if (fd < 0 && errno == ENOENT) {
    // A new file is no more open than the file it copies; where the
    // source's bits cannot be read, it is the user's alone.
    mode_t mode = 0666;
    struct stat st;
    if (IsOpen(like)) {
      if (fstat(like, &st) != 0) {
        mode = 0600;
      } else if (S_ISREG(st.st_mode)) {
        mode = st.st_mode & 0666;
      }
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
  h = static_cast<FileHandle>(fd);
  return 0;
}

uint16_t PlatformCutToEmpty(FileHandle h) {
  CheckBreak();
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (h <= STDERR_FILENO) return 0;
  struct stat st;
  if (fstat(h, &st) != 0) return HostErrorCode(errno, HostOp::kCreate);
  if (S_ISREG(st.st_mode) && ftruncate(h, 0) != 0) return HostErrorCode(errno, HostOp::kCreate);
  return 0;
}

// Sizes and offsets are 64 bits on every host (the build asks for them on
// 32-bit ones): a source of 2 GiB or more must be seen as one.
static_assert(sizeof(off_t) == 8, "the POSIX port needs 64-bit file offsets");

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  CheckBreak();
  size = 0;
  if (!IsOpen(h)) return kIoFileNotOpen;
  struct stat st;
  if (fstat(h, &st) != 0) return HostErrorCode(errno, HostOp::kOther);
  // A stream has no size; neither has a file whose size the host does not
  // know (a file of /proc says 0), which is read as a stream.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  // Standard input may stand anywhere in its file: the rest is the source.
  off_t pos = lseek(h, 0, SEEK_CUR);
  if (pos < 0) pos = 0;
  off_t left = pos < st.st_size ? st.st_size - pos : 0;
  size = static_cast<uint64_t>(left) > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
  return 0;
}

bool PlatformIsStream(FileHandle h) {
  struct stat st;
  return IsOpen(h) && fstat(h, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size == 0);
}

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  CheckBreak();
  got = 0;
  if (!IsOpen(h)) return kIoFileNotOpen;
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
  if (!IsOpen(h)) return kIoFileNotOpen;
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
  if (!IsOpen(h)) return kIoFileNotOpen;
  if (h <= STDERR_FILENO) return 0;
  PiecesForget(h);
  if (close(h) != 0 && errno != EINTR) return HostErrorCode(errno, HostOp::kOther);
  return 0;
}

FileIdentity PlatformSameFile(FileHandle open, const HostView& openName, const HostStr& otherPath) {
  if (!IsOpen(open)) return FileIdentity::kOther;
  struct stat a;
  struct stat b;
  if (fstat(open, &a) != 0) return FileIdentity::kUnknown;
  // A standard handle asks whether writing to it would overwrite the file:
  // only where it is a file, and then a name that cannot be looked up
  // cannot be told from it.
  bool standard = open <= STDERR_FILENO && openName.len == 0;
  if (standard && !S_ISREG(a.st_mode) && !S_ISBLK(a.st_mode)) return FileIdentity::kOther;
  if (otherPath.len == 0) {
    if (fstat(STDIN_FILENO, &b) != 0) return FileIdentity::kUnknown;
  } else {
    FileIdentity found = StatInSteps(HostPath(otherPath.bytes, otherPath.len), b);
    // The source's own open, made after this, says why it fails.
    if (found == FileIdentity::kUnknown && !standard) return FileIdentity::kOther;
    if (found != FileIdentity::kSame) return found;
  }
  return Compare(a, b);
}

FileIdentity PlatformSameOpenFile(FileHandle a, FileHandle b) {
  if (!IsOpen(a) || !IsOpen(b)) return FileIdentity::kOther;
  struct stat sa;
  struct stat sb;
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return FileIdentity::kUnknown;
  return Compare(sa, sb);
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
  struct stat st;
  struct stat link;
  struct stat dir;
  const char* why = nullptr;
  // The file is searched for in the current directory, which holds its
  // name.
  if (fstat(h, &st) != 0 ||
      fstatat(AT_FDCWD, HostPath(name.bytes, name.len), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
      stat(".", &dir) != 0) {
    why = "its owner cannot be read";
  } else if (st.st_uid != geteuid() && st.st_uid != 0) {
    why = "it belongs to another user";
  } else if (S_ISLNK(link.st_mode) && link.st_uid != geteuid() && link.st_uid != 0) {
    why = "it is reached through a link of another user";
  } else if ((st.st_mode & S_IWOTH) != 0) {
    why = "every user may write it";
  } else if ((st.st_mode & S_IWGRP) != 0) {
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

// --- Editing in place --------------------------------------------------------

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

uint16_t PlatformCreateBeside(FileHandle source, FileHandle& h) {
  CheckBreak();
  h = kNoFile;
  if (!IsOpen(source)) return kIoFileNotOpen;
  int fd = -1;
  uint16_t code = InPlaceCreate(fd);
  if (fd >= 0) h = static_cast<FileHandle>(fd);
  return code;
}

uint16_t PlatformReplaceWith(FileHandle h, bool& changed) {
  CheckBreak();
  changed = false;
  if (!IsOpen(h)) return kIoFileNotOpen;
  return InPlaceReplace(h, changed);
}

// --- Memory ------------------------------------------------------------------

bool PlatformAllocBlock(BlockBuf& b) {
  void* p =
      mmap(nullptr, kBlockBufSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  b = static_cast<BlockBuf>(p);
  return true;
}

void PlatformFreeBlock(BlockBuf b) { munmap(b, kBlockBufSize); }

// --- Standard output and console --------------------------------------------

bool PlatformStdOutIsDevice() { return StdOutDevice; }

bool PlatformStdOutDiscards() { return StdOutNull; }

void PlatformConsoleLine(const uint8_t* line, uint8_t n) {
  if (StdOutNull) return;
  ssize_t ignored = write(STDOUT_FILENO, line, n);
  (void)ignored;
}

void PlatformNameForStdOut(const HostStr& name, HostStr& shown) {
  if (!StdOutTerminal) {
    StrAssign(shown, name);
    return;
  }
  StrClear(shown);
  ShowBytes(name.bytes, name.len, [&](const char* piece, size_t k) {
    for (size_t j = 0; j < k; ++j) StrAppendByte(shown, static_cast<uint8_t>(piece[j]));
  });
}
