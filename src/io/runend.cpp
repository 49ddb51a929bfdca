#include "io/runend.h"

#include "io/locations.h"
#include "io/stdout.h"
#include "platform/platform.h"

uint16_t ErrCode = 0;

namespace {

void ConsoleZ(const char* z) {
  while (*z != '\0') PlatformConsoleChar(static_cast<uint8_t>(*z++));
}

void ConsoleHex4(uint16_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    PlatformConsoleChar(static_cast<uint8_t>(kDigits[(v >> shift) & 0xF]));
  }
}

[[noreturn]] void Finish(uint8_t status, bool hasLocation, RunLocation where) {
  uint16_t flushed = OutFlush();
  // A run that already ends with a failure keeps its own status; a run that
  // would end as a success has lost the end of its report.
  if (flushed != 0 && status == 0 && !hasLocation) {
    status = static_cast<uint8_t>(flushed);
    hasLocation = true;
    where = kLocFinalWrite;
  }
  if (hasLocation) {
    ConsoleZ("Runtime error ");
    PlatformConsoleChar(static_cast<uint8_t>('0' + status / 100));
    PlatformConsoleChar(static_cast<uint8_t>('0' + status / 10 % 10));
    PlatformConsoleChar(static_cast<uint8_t>('0' + status % 10));
    ConsoleZ(" at ");
    ConsoleHex4(static_cast<uint16_t>(where >> 16));
    PlatformConsoleChar(':');
    ConsoleHex4(static_cast<uint16_t>(where));
    ConsoleZ(".\r\n");
  }
  PlatformExit(status);
}

}  // namespace

void IoAbortCheck(RunLocation where) {
  if (PendingIoResult != 0) RuntimeErrorExit(PendingIoResult, where);
}

void IoAbortStep(uint16_t code, RunLocation where) {
  NoteIo(code);
  IoAbortCheck(where);
}

void RuntimeErrorExit(uint16_t code, RunLocation where) {
  Finish(static_cast<uint8_t>(code), true, where);
}

void EndRun(uint8_t status) { Finish(status, false, 0); }

void BreakHandler() { EndRun(kStatusBreak); }
