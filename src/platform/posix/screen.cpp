// The error line on standard error, written as the run ends, after standard
// output, as one line ended by a line feed: on a terminal as elsewhere it is
// a line of text, so the user's screen and scroll-back are never cleared.
// The bytes that spell UTF-8 text are written as they are; every other byte
// is escaped (host_text.h), so none acts as a control code.
#include "screen.h"

#include <string.h>
#include <unistd.h>

#include "host_text.h"
#include "platform/platform.h"

namespace {

HostStr Line;
bool Shown = false;

void Put(const void* s, size_t n) {
  ssize_t ignored = write(STDERR_FILENO, s, n);
  (void)ignored;
}

}  // namespace

void PlatformSetErrorLine(const HostStr& line) {
  StrAssign(Line, line);
  Shown = true;
}

void ScreenLineNow(const HostStr& line) {
  // One write for the whole line, so that it reaches a log in one piece:
  // every byte takes at most four.
  static char out[4 * sizeof line.bytes + 1];
  size_t used = 0;
  ShowBytes(line.bytes, line.len, [&](const char* piece, size_t k) {
    memcpy(out + used, piece, k);
    used += k;
  });
  out[used++] = '\n';
  Put(out, used);
}

void ScreenEnd() {
  if (Shown) ScreenLineNow(Line);
}
