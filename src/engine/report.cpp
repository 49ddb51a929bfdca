#include "engine/report.h"

#include "common/digits.h"
#include "files/files.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "io/steps.h"

namespace {

// Appends the bytes of a literal (without its NUL) at line + at.
template <uint32_t N>
uint32_t Put(uint8_t* line, uint32_t at, const char (&text)[N]) {
  __builtin_memcpy(line + at, text, N - 1);
  return at + N - 1;
}

// The line being written; kept here and not on the stack, so that handing
// it over is the last step of ReportMatch. Its text up to the position's
// digits is the same for every occurrence of a run and is made once.
uint8_t ReportLine[22 + 1 + 17 + kFileNameCap + 17 + 8 + 2];
constexpr uint32_t kPairDigitAt = 22;
uint32_t FixedLen = 0;

}  // namespace

void PrepareReport() {
  uint8_t* line = ReportLine;
  uint32_t n = Put(line, 0, "    > String InIOldStr");
  line[n++] = '0';
  n = Put(line, n, " found in file: \"");
  static HostStr shown;
  PlatformNameForStdOut(SrcName, shown);
  HostLen nameLen = shown.len < kFileNameCap ? shown.len : kFileNameCap;
  __builtin_memcpy(line + n, shown.bytes, nameLen);
  n += nameLen;
  FixedLen = Put(line, n, "\" at position: 0x");
}

void ReportMatch(uint8_t pair, int32_t position) {
  // The line is put together here and handed over as one run of bytes: the
  // writes that standard output makes of it are those of its pieces one
  // after the other, and a failure drops the rest of the line alike.
  uint8_t* line = ReportLine;
  line[kPairDigitAt] = static_cast<uint8_t>('0' + pair);
  uint32_t n = FixedLen + HexDigits(static_cast<uint32_t>(position), 1, line + FixedLen);
  n = Put(line, n, "\r\n");
  OutStatement(line, n, kLocReportLine);
}
