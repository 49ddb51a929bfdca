// The error line on standard error, written as the run ends, after standard
// output, as one line ended by a line feed: on a terminal as elsewhere it is
// a line of text, so the user's screen and scroll-back are never cleared.
// The run's other lines there (the failure line after the error line) are
// written in the same way, by the one writer below.
// The bytes that spell UTF-8 text are written as they are; every other byte
// is escaped (host_text.h), so none acts as a control code.
#include "screen.h"

#include <string.h>
#include <unistd.h>

#include "host_text.h"
#include "platform/platform.h"

namespace {

// The lines the run ends with (the copy's last line, the error line, the
// failure line), where the core keeps them.
const HostStr* EndLine = nullptr;
const HostStr* Line = nullptr;
// Standard error is a file of the run: nothing goes into it.
bool Silenced = false;
const HostStr* FailureLine = nullptr;

void Put(const void* s, size_t n) {
  ssize_t ignored = write(STDERR_FILENO, s, n);
  (void)ignored;
}

}  // namespace

void PlatformSetErrorLine(const HostStr& line) { Line = &line; }

void PlatformSilenceStdErr() { Silenced = true; }
void PlatformSetEndLine(const HostStr& line) { EndLine = &line; }

void PlatformSetFailureLine(const HostStr& line) { FailureLine = &line; }

void PlatformStdErrLine(const HostStr& line) { ScreenLineNow(line); }

void ScreenLineNow(const HostStr& line) {
  if (Silenced) return;
  // One write for a line whose shown bytes fit the buffer, so that it
  // reaches a log in one piece; a longer one (a long name, escaped) goes in
  // pieces of whole characters, one after the other.
  static char out[16384];
  size_t used = 0;
  ShowBytes(line.bytes, line.len, [&](const char* piece, size_t k) {
    if (used + k > sizeof out - 1) {
      Put(out, used);
      used = 0;
    }
    memcpy(out + used, piece, k);
    used += k;
  });
  out[used++] = '\n';
  Put(out, used);
}

void ScreenEnd() {
  if (EndLine != nullptr) ScreenLineNow(*EndLine);
  if (Line != nullptr) ScreenLineNow(*Line);
  if (FailureLine != nullptr) ScreenLineNow(*FailureLine);
}
