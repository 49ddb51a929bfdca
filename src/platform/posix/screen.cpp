// The PC text screen on standard error: the kept cells are written at the
// end of the run as one line (columns 80 and beyond continue it, as on a PC
// display). On a terminal as elsewhere it is a line of text, so the user's
// screen and scroll-back are never cleared. The bytes that spell UTF-8 text
// are written as they are; every other byte is escaped (show_text.h), so
// none acts as a control code.
#include "screen.h"

#include <string.h>
#include <unistd.h>

#include "platform/kept_screen.h"
#include "platform/platform.h"
#include "show_text.h"

namespace {

void Put(const void* s, size_t n) {
  ssize_t ignored = write(STDERR_FILENO, s, n);
  (void)ignored;
}

}  // namespace

void ScreenEnd() {
  const uint8_t* cells = nullptr;
  int n = KeptScreenCells(cells);
  if (n < 0) return;
  // One write for the whole line, so that it reaches a log in one piece:
  // every cell takes at most four bytes.
  static char line[4 * kScreenColumns * kScreenRows + 1];
  size_t used = 0;
  for (size_t i = 0; i < static_cast<size_t>(n);) {
    size_t k = ShownCharLength(cells + i, static_cast<size_t>(n) - i);
    if (k == 0) {
      ByteEscape(cells[i], line + used);
      used += 4;
      ++i;
    } else {
      memcpy(line + used, cells + i, k);
      used += k;
      i += k;
    }
  }
  line[used++] = '\n';
  Put(line, used);
}
