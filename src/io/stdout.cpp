#include "io/stdout.h"

#include "io/pending.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kOutBufSize = 128;
uint8_t OutBuf[kOutBufSize];
uint16_t OutPos = 0;
// Standard output is a file of the run: nothing reaches it.
bool Dropped = false;

// Writes out the buffer. The buffer is empty afterwards whatever happened.
uint16_t WriteOut() {
  uint16_t n = OutPos;
  OutPos = 0;
  if (n == 0 || Dropped) return 0;
  uint16_t put = 0;
  uint16_t code = PlatformWriteNear(kStdOut, OutBuf, n, put);
  if (code == 0 && put != n) code = kIoShortWrite;
  return code;
}

uint16_t LengthZ(const char* z) {
  uint16_t n = 0;
  while (z[n] != '\0') ++n;
  return n;
}

}  // namespace

// Copies the bytes into the buffer in runs: as many as fit, then the full
// buffer goes out and the rest follows. The writes are those of one byte at
// a time: a write whenever the buffer is full, and nothing once a code is
// pending (a failed write leaves one, so the rest of the bytes is dropped).
void OutBytes(const uint8_t* p, uint32_t n) {
  while (n > 0) {
    if (PendingIoResult != 0) return;
    uint16_t room = static_cast<uint16_t>(kOutBufSize - OutPos);
    uint16_t take = n < room ? static_cast<uint16_t>(n) : room;
    __builtin_memcpy(OutBuf + OutPos, p, take);
    OutPos = static_cast<uint16_t>(OutPos + take);
    p += take;
    n -= take;
    if (OutPos == kOutBufSize) NoteIo(WriteOut());
  }
}

void OutByte(uint8_t b) { OutBytes(&b, 1); }

void OutZ(const char* z) { OutBytes(reinterpret_cast<const uint8_t*>(z), LengthZ(z)); }

void OutLineEnd() {
  static const uint8_t kLineEnd[2] = {'\r', '\n'};
  OutBytes(kLineEnd, 2);
}

void OutDone() {
  if (PendingIoResult != 0) return;
  if (PlatformStdOutIsDevice()) NoteIo(WriteOut());
}

uint16_t OutFlush() { return WriteOut(); }

void OutDiscard() {
  OutPos = 0;
  Dropped = true;
}
