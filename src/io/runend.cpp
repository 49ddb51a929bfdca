#include "io/runend.h"

#include "common/digits.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "platform/platform.h"

uint16_t ErrCode = 0;

namespace {

void ConsoleZ(const char* z) {
  while (*z != '\0') PlatformConsoleChar(static_cast<uint8_t>(*z++));
}

// The digits of `value`, `width` of them at least.
void ConsoleDigits(uint32_t value, uint8_t base, uint8_t width) {
  uint8_t digits[10];
  uint8_t n = Digits(value, base, width, digits);
  for (uint8_t i = 0; i < n; ++i) PlatformConsoleChar(digits[i]);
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
    ConsoleDigits(status, 10, 3);
    ConsoleZ(" at ");
    ConsoleDigits(where >> 16, 16, 4);
    PlatformConsoleChar(':');
    ConsoleDigits(where & 0xFFFF, 16, 4);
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
