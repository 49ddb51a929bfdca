/*
 * Collects standard output in a buffer and writes it out when it fills, when a statement ends on a
 * device, or on a flush. After a failed write in OutByte or OutDone, both do nothing until the
 * pending code is taken.
 */
#include "errors/stdout.h"

#include "errors/ioresult.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kOutBufSize = 128;
uint8_t OutBuf[kOutBufSize];
uint16_t OutPos = 0;

// Writes out the buffer. The buffer is empty afterwards whatever happened.
uint16_t WriteOut() {
  uint16_t n = OutPos;
  OutPos = 0;
  if (n == 0) return 0;
  uint16_t put = 0;
  uint16_t code = PlatformWriteNear(kStdOut, OutBuf, n, put);
  if (code == 0 && put != n) code = 101;
  return code;
}

}  // namespace

void OutByte(uint8_t b) {
  if (PendingIoResult != 0) return;
  OutBuf[OutPos++] = b;
  // Emptying at 128 keeps OutPos a valid index: 300 bytes make two writes and leave 44.
  if (OutPos == kOutBufSize) NoteIo(WriteOut());
}

void OutBytes(const uint8_t* p, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) OutByte(p[i]);
}

void OutZ(const char* z) {
  while (*z != '\0') OutByte(static_cast<uint8_t>(*z++));
}

void OutStr(const ShortStr& s) { OutBytes(s.bytes, s.len); }

void OutLineEnd() {
  OutByte('\r');
  OutByte('\n');
}

void OutDone() {
  if (PendingIoResult != 0) return;
  if (PlatformStdOutIsDevice()) NoteIo(WriteOut());
}

uint16_t OutFlush() { return WriteOut(); }

void OutDiscard() { OutPos = 0; }
