// DOS-like services on a POSIX host: names as the host holds them ("/"
// alone separates directories; "\" and ":" are bytes of a name, and there
// are no drives), Ctrl-C (SIGINT, and SIGTERM and SIGHUP alike) seen at the
// service calls. Here the entry, the start and the end, the command line
// and the environment, the directories, the memory and standard output; the
// files of a run in files.cpp, their descriptions in described.cpp, their
// identities in identity.cpp, the edit in place in in_place.cpp, the block
// loop's pieces in pieces.cpp, the error line in screen.cpp.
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
#include "port.h"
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

// A path or name of the system's as the host is given it, NUL-terminated:
// every name the port hands the host passes here. Its bytes are the host's
// own, "\" and ":" among them; no drive and no other separator is read
// into them.
char* HostPath(const uint8_t* p, size_t n) {
  memcpy(HostBuf, p, n);
  HostBuf[n] = '\0';
  return HostBuf;
}

bool StdOutNull = false;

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

  const struct stat* st = DescriptionOf(STDOUT_FILENO);
  StdOutDevice = st != nullptr && S_ISCHR(st->st_mode);
  StdOutTerminal = StdOutDevice && isatty(STDOUT_FILENO);
  // /dev/null open for writing takes every write and keeps nothing: no call
  // is made for it (one that is open for reading only fails each write).
  struct stat null;
  StdOutNull = !kOneRequestABlock && StdOutDevice && stat("/dev/null", &null) == 0 &&
               S_ISCHR(null.st_mode) && st->st_rdev == null.st_rdev &&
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
  if (chdir(HostPath(path.bytes, path.len)) != 0) return HostErrorCode(errno, HostOp::kDir);
  return 0;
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
