#include "io/held.h"

#include "io/locations.h"
#include "io/pending.h"
#include "io/stdout.h"
#include "io/steps.h"
#include "platform/platform.h"

namespace {

// The port gathers the destination's block writes: every end of the run
// writes them out first.
bool Gathered = false;
// Statements wait behind the gathered writes (standard output can fail).
bool Holding = false;

// The held statements, in order: each a head and its bytes, from Next on
// (those before it have gone out) up to Used.
uint8_t* Area = nullptr;
uint32_t AreaSize = 0;
uint32_t Next = 0;
uint32_t Used = 0;

struct Head {
  uint64_t after;  // the destination's bytes given before the statement
  RunLocation where;
  uint32_t len;
};

Head HeadAt(uint32_t at) {
  Head h;
  __builtin_memcpy(&h, Area + at, sizeof h);
  return h;
}

// A block write that failed, as the engine ends the run at one.
[[noreturn]] void EndAtWrite(uint16_t code) {
  RuntimeErrorExit(code != 0 ? code : kIoShortWrite, kLocBlockWrite);
}

// Writes the held statements whose writes before them the file holds (their
// `after` at most `stored`). One that fails ends the run as it would have at
// once: the destination is cut back to the bytes given before it, nothing
// more is held, and its own check ends the run.
void ReleaseUpTo(uint64_t stored) {
  while (Next < Used) {
    Head h = HeadAt(Next);
    if (h.after > stored) break;
    const uint8_t* bytes = Area + Next + sizeof h;
    Next += static_cast<uint32_t>(sizeof h) + h.len;
    OutBytes(bytes, h.len);
    OutDone();
    if (PendingIoResult != 0) {
      Gathered = Holding = false;
      Next = Used = 0;
      PlatformCutBack(h.after);
    }
    IoAbortCheck(h.where);
  }
  if (Next == Used) Next = Used = 0;
}

// The gathered writes go out, then the statements they stored the writes
// before; the first failure ends the run.
void WriteOutAll(bool blockWriteFailed) {
  uint64_t given = 0;
  uint64_t stored = 0;
  uint16_t code = PlatformWriteOut(given, stored);
  ReleaseUpTo(stored);
  Next = Used = 0;
  if (stored < given && !blockWriteFailed) {
    Gathered = Holding = false;
    EndAtWrite(code);
  }
}

}  // namespace

void BeginBlocks(FileHandle source, FileHandle dest) {
  Gathered = PlatformBeginBlocks(source, dest);
  Holding = Gathered && !PlatformStdOutDiscards();
  if (Holding && Area == nullptr) Area = PlatformHoldArea(AreaSize);
  Next = Used = 0;
}

void EndBlocks() {
  if (Gathered) WriteOutAll(false);
  Gathered = Holding = false;
  PlatformEndBlocks();
}

bool HoldStatement(const uint8_t* p, uint32_t n, RunLocation where) {
  if (!Holding) return false;
  uint64_t given = 0;
  uint64_t stored = 0;
  PlatformWriteState(given, stored);
  ReleaseUpTo(stored);
  if (given == stored) return false;  // nothing waits: it goes now
  Head h = {given, where, n};
  if (sizeof h + n > AreaSize - Used) {
    // No room left: the writes go out, and every statement behind them;
    // this one then goes as it comes.
    WriteOutAll(false);
    return false;
  }
  __builtin_memcpy(Area + Used, &h, sizeof h);
  __builtin_memcpy(Area + Used + sizeof h, p, n);
  Used += static_cast<uint32_t>(sizeof h) + n;
  return true;
}

void SettleBlocks(bool blockWriteFailed) {
  if (!Gathered) return;
  // Taken once: a failure met here ends the run anew, and comes back here.
  bool holding = Holding;
  Gathered = false;
  // The code that ends the run stays pending, and would drop every byte
  // the statements write: it waits until they are out.
  uint16_t pending = TakeIoResult();
  if (!holding) Next = Used = 0;
  WriteOutAll(blockWriteFailed);
  Holding = false;
  NoteIo(pending);
  PlatformEndBlocks();
}
