// The system's services on DOS: INT 21h for the command tail, environment,
// directories, files, memory, standard output and the exit; INT 10h for the
// text screen; the handlers for device failures (INT 24h) and Ctrl-C
// (INT 23h). Every failing DOS call gives its own error code, and a call
// that met a device failure gives 150 plus the critical-error code
// (dosio.h).
#include "platform/platform.h"

#include "dosio.h"

namespace {

// The longest path that a change of directory passes on.
constexpr uint8_t kDirPathLimit = 127;
// 65521 bytes, rounded up to whole paragraphs.
constexpr uint16_t kBlockParagraphs = (kBlockBufSize + 15) / 16;
// Every byte of a block buffer lies in its own memory block: one byte past
// it would be the next block's memory control block.
static_assert(kBlockParagraphs * 16ul >= kBlockBufSize, "a block buffer outgrows its memory");
// Handles 0 to 4 (standard input, output, error, auxiliary, printer) belong
// to the process and are never closed.
constexpr FileHandle kFirstOwnHandle = 5;

// The command tail, copied from the PSP at start: at most 127 bytes.
uint8_t Tail[127];
uint8_t TailLen = 0;

bool StdOutDevice = false;

// An ASCIZ copy of the first `limit` bytes of `s`. A NUL inside `s` ends the
// name there, as DOS reads it.
template <typename S>
void ToAsciz(const S& s, uint8_t limit, char* out) {
  uint8_t n = s.len < limit ? s.len : limit;
  for (uint8_t i = 0; i < n; ++i) out[i] = static_cast<char>(s.bytes[i]);
  out[n] = '\0';
}

// Where argument n (1-based) begins in the tail, and its length; false when
// there are fewer arguments.
bool FindArg(uint8_t n, uint8_t& from, uint8_t& len) {
  uint8_t seen = 0;
  uint8_t i = 0;
  while (i < TailLen) {
    while (i < TailLen && Tail[i] <= ' ') ++i;
    if (i == TailLen) break;
    uint8_t start = i;
    while (i < TailLen && Tail[i] > ' ') ++i;
    if (++seen == n) {
      from = start;
      len = static_cast<uint8_t>(i - start);
      return true;
    }
  }
  return false;
}

}  // namespace

// --- Entry -------------------------------------------------------------------

// Called by the start-up code (crt0.S) with the segments set up, .bss
// cleared and the program's memory block shrunk to what it uses.
extern "C" [[noreturn]] void DosMain() {
  PlatformStart();
  RunQuendral();
}

// --- Start and end -----------------------------------------------------------

void PlatformStart() {
  TailLen = DosCommandTail(Tail);
  DosInstallHandlers(&BreakHandler);
  StdOutDevice = DosIsCharDevice(kStdOut);
}

void PlatformExit(uint8_t status) {
  DosRestoreHandlers();
  DosExit(status);
}

// --- Command line and environment ------------------------------------------

uint32_t PlatformArgCount() {
  uint8_t count = 0;
  uint8_t from = 0;
  uint8_t len = 0;
  while (FindArg(static_cast<uint8_t>(count + 1), from, len)) ++count;
  return count;
}

HostView PlatformArg(uint32_t n) {
  uint8_t from = 0;
  uint8_t len = 0;
  // The command tail holds at most 127 bytes: far fewer arguments.
  if (n == 0 || n > 255 || !FindArg(static_cast<uint8_t>(n), from, len)) len = 0;
  return {len, Tail + from};
}

// The environment is in a segment of its own: the value is copied near.
HostView PlatformGetEnv(const char* name) {
  static HostStr out;
  StrClear(out);
  uint16_t env = DosEnvironmentSegment();
  if (env == 0) return ViewOf(out);
  // A list of ASCIZ strings ended by an empty one, at most 32 KiB long.
  constexpr uint16_t kEnvLimit = 0x8000;
  uint16_t off = 0;
  while (off < kEnvLimit && FarPeek8(env, off) != 0) {
    uint16_t i = 0;
    while (name[i] != '\0' &&
           FarPeek8(env, static_cast<uint16_t>(off + i)) == static_cast<uint8_t>(name[i])) {
      ++i;
    }
    if (name[i] == '\0' && FarPeek8(env, static_cast<uint16_t>(off + i)) == '=') {
      uint16_t v = static_cast<uint16_t>(off + i + 1);
      for (uint8_t b; out.len < kShortStrCap && (b = FarPeek8(env, v)) != 0; ++v) {
        StrAppendByte(out, b);
      }
      return ViewOf(out);
    }
    while (off < kEnvLimit && FarPeek8(env, off) != 0) ++off;
    ++off;
  }
  return ViewOf(out);
}

// --- Directories -------------------------------------------------------------

namespace {

// The drive letter, ":\\" and the path, with no trailing backslash except at
// the root. Never fails: on an error only the first three characters.
void CurrentDir(ShortStr& out) {
  StrClear(out);
  StrAppendByte(out, static_cast<uint8_t>('A' + DosGetDrive()));
  StrAppendZ(out, ":\\");
  char path[64];
  if (DosGetCurDir(0, path) != 0) return;
  StrAppendZ(out, path);
}

}  // namespace

// A DOS path is short: the mark is the full path, drive letter first, and
// returning to it selects that drive again.
uint16_t PlatformMarkDir(DirMark& mark) {
  CurrentDir(mark.path);
  return 0;
}

// A mark never set (its path empty) changes nothing.
uint16_t PlatformReturnToDir(const DirMark& mark) {
  return mark.path.len == 0 ? 0 : PlatformChangeDir(mark.path);
}

uint16_t PlatformChangeDir(const HostStr& path) {
  uint8_t len = path.len < kDirPathLimit ? path.len : kDirPathLimit;
  if (len >= 2 && path.bytes[1] == ':') {
    uint8_t letter = static_cast<uint8_t>(path.bytes[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') return kIoBadDrive;
    uint8_t drive = static_cast<uint8_t>(letter - 'A');
    // 0Eh reports nothing: only the current drive afterwards tells.
    DosSelectDrive(drive);
    if (DosGetDrive() != drive) return kIoBadDrive;
    if (len == 2) return 0;
  }
  char z[kDirPathLimit + 1];
  ToAsciz(path, len, z);
  return DosChDir(z);
}

// --- Files -------------------------------------------------------------------

// A DOS open never waits, whatever the name: `fileOnly` changes nothing.
uint16_t PlatformOpenRead(const HostStr& name, bool /*fileOnly*/, FileHandle& h) {
  h = kNoFile;
  char z[256];
  ToAsciz(name, name.len, z);
  uint16_t handle = 0;
  DosError e = DosOpen(z, kDosOpenRead, &handle);
  if (e != 0) return e;
  h = static_cast<FileHandle>(handle);
  return 0;
}

// 3Ch cuts an existing file at once; DOS keeps no permission bits to pass on.
uint16_t PlatformCreate(const HostStr& name, FileHandle /*like*/, FileHandle& h, bool& created) {
  h = kNoFile;
  created = false;
  char z[256];
  ToAsciz(name, name.len, z);
  uint16_t handle = 0;
  DosError e = DosCreate(z, 0, &handle);
  if (e != 0) return e;
  h = static_cast<FileHandle>(handle);
  return 0;
}

uint16_t PlatformCutToEmpty(FileHandle) { return 0; }

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  size = 0;
  uint16_t handle = static_cast<uint16_t>(h);
  // A device (the console, NUL) has no size.
  if (DosIsCharDevice(handle)) return 0;
  uint32_t here = 0;
  DosError e = DosSeek(handle, kDosSeekCur, 0, &here);
  if (e == 0) e = DosSeek(handle, kDosSeekEnd, 0, &size);
  uint32_t back = 0;
  if (e == 0) e = DosSeek(handle, kDosSeekSet, static_cast<int32_t>(here), &back);
  if (e != 0) size = 0;
  size = size > here ? size - here : 0;
  return e;
}

// A device reads as a source without bytes, as its size says: no handle is
// read as a stream.
bool PlatformIsStream(FileHandle) { return false; }

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  got = 0;
  if (count == 0) return 0;
  return DosReadFar(static_cast<uint16_t>(h), buf.seg, 0, count, &got);
}

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  got = 0;
  if (count == 0) return 0;
  return DosRead(static_cast<uint16_t>(h), buf, count, &got);
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  put = 0;
  if (count == 0) return 0;
  return DosWriteFar(static_cast<uint16_t>(h), buf.seg, 0, count, &put);
}

uint16_t PlatformWriteNear(FileHandle h, const uint8_t* buf, uint16_t count, uint16_t& put) {
  put = 0;
  if (count == 0) return 0;
  return DosWrite(static_cast<uint16_t>(h), buf, count, &put);
}

uint16_t PlatformClose(FileHandle h) {
  if (h < kFirstOwnHandle) return 0;
  return DosClose(static_cast<uint16_t>(h));
}

// DOS has no links: two names reach the same file exactly when their
// canonical full names (drive, the path from the root, upper case) agree. A
// name that DOS cannot make canonical opens and creates nothing either.
FileIdentity PlatformSameFile(FileHandle /*open*/, const HostView& openName,
                              const HostStr& otherPath) {
  if (openName.len == 0) return FileIdentity::kOther;
  char z[256];
  char openFull[128];
  char otherFull[128];
  ToAsciz(openName, openName.len, z);
  if (DosTrueName(z, openFull) != 0) return FileIdentity::kOther;
  ToAsciz(otherPath, otherPath.len, z);
  if (DosTrueName(z, otherFull) != 0) return FileIdentity::kOther;
  for (uint8_t i = 0; i < sizeof openFull; ++i) {
    if (openFull[i] != otherFull[i]) return FileIdentity::kOther;
    if (openFull[i] == '\0') return FileIdentity::kSame;
  }
  return FileIdentity::kSame;
}

// Two handles of DOS reach one file only where their canonical names do,
// which PlatformSameFile compared before the create: the run's handles are
// its files.
FileIdentity PlatformSameOpenFile(FileHandle, FileHandle) { return FileIdentity::kOther; }

// The canonical full name DOS gives (TRUENAME); the name itself where it
// gives none.
void PlatformFullName(const HostStr& name, HostStr& full) {
  char z[256];
  char canonical[128];
  ToAsciz(name, name.len, z);
  if (DosTrueName(z, canonical) != 0) {
    StrAssign(full, name);
    return;
  }
  StrSetZ(full, canonical);
}

// DOS keeps no owners.
void PlatformWarnIfNotOwn(FileHandle, const HostStr&) {}

// --- Editing in place: not offered on DOS (kHostRules.inPlaceOption) -----------

InPlaceFit PlatformOpenInPlace(const HostView&, FileHandle& h, uint16_t& code) {
  h = kNoFile;
  code = kIoBadFunction;
  return InPlaceFit::kUnknown;
}
uint16_t PlatformCreateBeside(FileHandle, FileHandle& h) {
  h = kNoFile;
  return kIoBadFunction;
}
uint16_t PlatformReplaceWith(FileHandle, bool& changed) {
  changed = false;
  return kIoBadFunction;
}

// --- Memory ------------------------------------------------------------------

bool PlatformAllocBlock(BlockBuf& b) {
  uint16_t seg = 0;
  uint16_t largest = 0;
  if (DosAlloc(kBlockParagraphs, &seg, &largest) != 0) return false;
  b.seg = seg;
  return true;
}

void PlatformFreeBlock(BlockBuf b) {
  if (b.seg != 0) DosFree(b.seg);
}

// --- Standard output and console --------------------------------------------

// A DOS name holds no control byte.
void PlatformNameForStdOut(const HostStr& name, HostStr& shown) { StrAssign(shown, name); }

bool PlatformStdOutIsDevice() { return StdOutDevice; }

void PlatformConsoleLine(const uint8_t* line, uint8_t n) {
  for (uint8_t i = 0; i < n; ++i) {
    uint8_t c = line[i];
    // 06h takes DL = FFh as a request for input, so that byte goes by handle.
    if (c == 0xFF) {
      uint16_t done = 0;
      DosWrite(kStdOut, &c, 1, &done);
      continue;
    }
    DosConsoleOut(c);
  }
}
