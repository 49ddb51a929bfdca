#include "end/runend.h"

#include "common/digits.h"
#include "end/failure.h"
#include "end/statuses.h"
#include "io/held.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "platform/platform.h"

uint16_t ErrCode = 0;

namespace {

// "Runtime error NNN at SSSS:OOOO." and CR LF: 33 bytes.
uint8_t RuntimeLine[40];
uint8_t RuntimeLineLen = 0;

void LineZ(const char* z) {
  while (*z != '\0') RuntimeLine[RuntimeLineLen++] = static_cast<uint8_t>(*z++);
}

// The digits of `value`, `width` of them at least.
void LineDigits(uint32_t value, uint8_t base, uint8_t width) {
  RuntimeLineLen = static_cast<uint8_t>(RuntimeLineLen +
                                        Digits(value, base, width, RuntimeLine + RuntimeLineLen));
}

[[noreturn]] void Finish(uint8_t status, bool hasLocation, RunLocation where) {
  SettleBlocks(hasLocation && where == kLocBlockWrite);
  uint16_t flushed = OutFlush();
  // A run that already ends with a failure keeps its own status; a run that
  // would end as a success has lost the end of its report.
  if (flushed != 0 && status == 0 && !hasLocation) {
    status = static_cast<uint8_t>(flushed);
    hasLocation = true;
    where = kLocFinalWrite;
  }
  if (hasLocation) {
    RuntimeLineLen = 0;
    LineZ("Runtime error ");
    LineDigits(status, 10, 3);
    LineZ(" at ");
    LineDigits(where >> 16, 16, 4);
    LineZ(":");
    LineDigits(where & 0xFFFF, 16, 4);
    LineZ(".\r\n");
    PlatformConsoleLine(RuntimeLine, RuntimeLineLen);
  }
  if constexpr (kHostRules.stdErrName != nullptr) {
    if (status != 0) SetFailureLine(status, hasLocation, where);
  }
  PlatformExit(status);
}

}  // namespace

void RuntimeErrorExit(uint16_t code, RunLocation where) {
  Finish(static_cast<uint8_t>(code), true, where);
}

void EndRun(uint8_t status) { Finish(status, false, 0); }

void BreakHandler() { EndRun(kStatusBreak); }
