/*
 * Plays the host for the code under test, with the recorded output, the files and the directories
 * all kept in one global machine value. An open or create hands out a number and remembers a name
 * and a position under it; later reads and writes go through that number to the bytes in the file
 * map, while standard output goes to the record. Ending the run stores the status and jumps back
 * into EndsRun. Because the state is global, a test resets the machine before it sets anything up.
 */
#include "test_platform.h"

#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

#include "end/runend.h"
#include "platform/platform.h"

TestMachine Machine;

namespace {

jmp_buf RunEnd;
bool Catching = false;

// Holds the file's name, not its bytes, so each read looks the content up again and sees what
// another handle has written meanwhile.
struct OpenFile {
  std::string name;
  size_t pos = 0;
  bool writing = false;
};
std::map<FileHandle, OpenFile> Open;
// Numbers are not handed out twice between resets, so a closed handle stays unknown and Opened
// stops its use.
FileHandle NextHandle = 5;

// The open file `h`: the core hands the machine no file that did not open
// (kNoFile) and none it closed, so a call on another ends the test.
OpenFile& Opened(FileHandle h) {
  auto at = Open.find(h);
  if (at == Open.end()) abort();
  return at->second;
}

template <typename S>
std::string Text(const S& s) {
  return std::string(reinterpret_cast<const char*>(s.bytes), s.len);
}

// Two separate block buffers, so that AddressSanitizer sees the end of each.
uint8_t BlockA[kBlockBufSize];
uint8_t BlockB[kBlockBufSize];

// Marks the bytes of a block buffer that the last block read did not fill as
// unreadable under AddressSanitizer: the engine must read no byte at or
// beyond the block's length. Without the sanitizer these are null and
// nothing is marked.
extern "C" void __asan_poison_memory_region(void const volatile* addr, size_t size)
    __attribute__((weak));
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, size_t size)
    __attribute__((weak));

void MarkUnread(uint8_t* block, size_t from) {
  if (__asan_poison_memory_region != nullptr) {
    __asan_poison_memory_region(block + from, kBlockBufSize - from);
  }
}

void MarkReadable(uint8_t* block) {
  if (__asan_unpoison_memory_region != nullptr) {
    __asan_unpoison_memory_region(block, kBlockBufSize);
  }
}

// Guards the marking: it covers kBlockBufSize bytes from the pointer, which would run past a
// smaller buffer that belongs to someone else.
bool IsBlock(const uint8_t* p) { return p == BlockA || p == BlockB; }

// A short write still returns 0, and the shortage shows in `put` alone. With room for 10, a
// request for 25 records 25 in outWrites, appends 10 and sets put to 10.
uint16_t WriteOut(const uint8_t* buf, uint16_t count, uint16_t& put) {
  Machine.outWrites.push_back(count);
  size_t n = count < Machine.outRoom ? count : Machine.outRoom;
  Machine.out.append(reinterpret_cast<const char*>(buf), n);
  Machine.outRoom -= n;
  put = static_cast<uint16_t>(n);
  return 0;
}

}  // namespace

void ResetMachine() {
  // This also empties the list of marks, so a mark taken before the reset must not be used after
  // it.
  Machine = TestMachine();
  MarkReadable(BlockA);
  MarkReadable(BlockB);
  Open.clear();
  NextHandle = 5;
  PendingIoResult = 0;
  ErrCode = 0;
}

// setjmp gives 0 at first and 1 when PlatformExit jumps back here. There is one jump buffer, so
// calls must not nest. Catching is cleared on both ways out, so that a later exit aborts instead
// of jumping into a frame that is gone.
bool EndsRun(const std::function<void()>& fn) {
  Catching = true;
  if (setjmp(RunEnd) != 0) {
    Catching = false;
    return true;
  }
  fn();
  Catching = false;
  return false;
}

std::string ScreenLine() { return Machine.screen; }

// The core keeps no destructors on its frames, so leaving them by longjmp is sound.
void PlatformExit(uint8_t status) {
  Machine.status = status;
  if (Catching) longjmp(RunEnd, 1);
  abort();
}

void PlatformStart() {}

uint32_t PlatformArgCount() { return static_cast<uint32_t>(Machine.args.size()); }

HostView PlatformArg(uint32_t n) {
  if (n < 1 || n > Machine.args.size()) return {0, nullptr};
  // Up to its first NUL, as a host hands an argument over.
  const char* a = Machine.args[n - 1].c_str();
  return {static_cast<HostLen>(strlen(a)), reinterpret_cast<const uint8_t*>(a)};
}

// A variable that is set but empty gives length 0 with a pointer that is not null, unlike a
// missing one.
HostView PlatformGetEnv(const char* name) {
  auto it = Machine.env.find(name);
  if (it == Machine.env.end()) return {0, nullptr};
  return {static_cast<HostLen>(it->second.size()),
          reinterpret_cast<const uint8_t*>(it->second.data())};
}

DirMark MarkOf(const std::string& path) {
  Machine.marks.push_back(path);
  DirMark m;
  m.fd = static_cast<int>(Machine.marks.size() - 1);
  return m;
}

namespace {

// The attempt is recorded before its code is looked up, so refused changes are listed too.
// Machine.currentDir stays as it is, and files are found by name whatever the directory.
uint16_t ChangeTo(const std::string& path) {
  Machine.dirChanges.push_back(path);
  auto it = Machine.dirCodes.find(path);
  return it == Machine.dirCodes.end() ? 0 : it->second;
}

}  // namespace

uint16_t PlatformMarkDir(DirMark& mark) {
  if (Machine.markCode != 0) return Machine.markCode;
  mark = MarkOf(Machine.currentDir);
  return 0;
}

uint16_t PlatformReturnToDir(const DirMark& mark) {
  if (mark.fd < 0) return 0;
  return ChangeTo(Machine.marks.at(static_cast<size_t>(mark.fd)));
}

// The core makes no change to the empty path, which changes nothing.
uint16_t PlatformChangeDir(const HostStr& path) {
  if (path.len == 0) abort();
  return ChangeTo(Text(path));
}

uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h) {
  h = kNoFile;
  if (Machine.files.count(Text(name)) == 0) return 2;
  // Tested after existence, so a stream also needs an entry in Machine.files; without one the
  // answer is 2.
  if (fileOnly && Machine.streams.count(Text(name)) != 0) return 5;
  h = NextHandle++;
  Open[h] = OpenFile{Text(name), 0, false};
  return 0;
}

uint16_t PlatformCreate(const HostStr& name, FileHandle, FileHandle& h, bool& created) {
  // Has to be worked out before the entry is emptied below, which would make every name exist.
  created = Machine.files.count(Text(name)) == 0;
  h = NextHandle++;
  Machine.files[Text(name)] = "";
  Open[h] = OpenFile{Text(name), 0, true};
  return 0;
}

bool PlatformIsStream(FileHandle h) { return Machine.streams.count(Opened(h).name) != 0; }

uint16_t PlatformFileSize(FileHandle h, uint32_t& size) {
  size = 0;
  if (PlatformIsStream(h)) return 0;
  size = static_cast<uint32_t>(Machine.files[Opened(h).name].size());
  return 0;
}

uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got) {
  got = 0;
  OpenFile& f = Opened(h);
  const std::string& data = Machine.files[f.name];
  // With 10 bytes in the file, position 8 and a count of 4, this gives 2, and the next read gives
  // 0 with code 0: the end.
  size_t n = f.pos < data.size() ? data.size() - f.pos : 0;
  if (n > count) n = count;
  memcpy(buf, data.data() + f.pos, n);
  f.pos += n;
  got = static_cast<uint16_t>(n);
  return 0;
}

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  // The last read may have left part of the buffer marked unreadable, and copying into that part
  // would itself be reported.
  if (IsBlock(buf)) MarkReadable(buf);
  uint16_t code = PlatformReadNear(h, buf, count, got);
  if (IsBlock(buf)) MarkUnread(buf, got);
  return code;
}

uint16_t PlatformWriteNear(FileHandle h, const uint8_t* buf, uint16_t count, uint16_t& put) {
  put = 0;
  if (h == kStdOut) return WriteOut(buf, count, put);
  Machine.files[Opened(h).name].append(reinterpret_cast<const char*>(buf), count);
  put = count;
  return 0;
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  return PlatformWriteNear(h, buf, count, put);
}

uint16_t PlatformClose(FileHandle h) {
  if (h == kStdOut) return 0;
  Opened(h);
  Open.erase(h);
  return 0;
}

uint16_t PlatformCutToEmpty(FileHandle h) {
  Opened(h);
  return 0;
}

FileIdentity PlatformSameFile(FileHandle, const HostView&, const HostStr&) {
  return FileIdentity::kOther;
}

FileIdentity PlatformSameOpenFile(FileHandle, FileHandle) { return FileIdentity::kOther; }

void PlatformWarnIfNotOwn(FileHandle, const HostStr&) {}

void PlatformFullName(const HostStr& name, HostStr& full) { StrAssign(full, name); }

InPlaceFit PlatformOpenInPlace(const HostView&, FileHandle& h, uint16_t& code) {
  h = kNoFile;
  code = 1;
  return InPlaceFit::kUnknown;
}
uint16_t PlatformCreateBeside(FileHandle, FileHandle& h) {
  h = kNoFile;
  return 1;
}
uint16_t PlatformReplaceWith(FileHandle, bool& changed) {
  changed = false;
  return 1;
}

void PlatformNameForStdOut(const HostStr& name, HostStr& shown) { StrAssign(shown, name); }

bool PlatformAllocBlock(BlockBuf& b) {
  if (Machine.blocksLeft == 0) return false;
  --Machine.blocksLeft;
  // From the default of 2 the first call leaves 1 and gives BlockA, the second leaves 0 and gives
  // BlockB, and the third fails. A count above 2 would hand the same buffers out again.
  b = Machine.blocksLeft % 2 == 1 ? BlockA : BlockB;
  MarkReadable(b);
  return true;
}

void PlatformFreeBlock(BlockBuf) {}

bool PlatformStdOutIsDevice() { return Machine.outIsDevice; }

void PlatformConsoleLine(const uint8_t* line, uint8_t n) {
  Machine.out.append(reinterpret_cast<const char*>(line), n);
}

void PlatformSilenceStdErr() {}

void PlatformSetErrorLine(const HostStr& line) {
  Machine.shown = true;
  Machine.screen.assign(reinterpret_cast<const char*>(line.bytes), line.len);
}

bool PlatformFailureReason(uint16_t code, HostStr& out) {
  // failedCode is 0 until a test sets it, so without the first condition success would match it.
  if (code == 0 || code != Machine.failedCode) return false;
  StrAppendZ(out, Machine.failedWhy.c_str());
  return true;
}

void PlatformBreakName(HostStr& out) { StrAppendZ(out, "SIGINT"); }

void PlatformSetEndLine(const HostStr& line) { Machine.stdErr.push_back(Text(line)); }

void PlatformSetFailureLine(const HostStr& line) { Machine.stdErr.push_back(Text(line)); }

void PlatformStdErrLine(const HostStr& line) { Machine.stdErr.push_back(Text(line)); }
