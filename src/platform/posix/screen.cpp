// The PC text screen on standard error: the kept cells are written at the
// end of the run as one line (columns 80 and beyond continue it, as on a PC
// display). On a terminal as elsewhere it is a line of text, so the user's
// screen and scroll-back are never cleared. Every byte is shown as its code
// page 437 glyph, so that none acts as a control code.
#include "screen.h"

#include <string.h>
#include <unistd.h>

#include "platform/kept_screen.h"

namespace {

const char* const kGlyph[256] = {
#include "cp437.inc"
};

void Put(const char* s) {
  ssize_t ignored = write(STDERR_FILENO, s, strlen(s));
  (void)ignored;
}

}  // namespace

void ScreenEnd() {
  const uint8_t* cells = nullptr;
  int n = KeptScreenCells(cells);
  if (n < 0) return;
  for (int i = 0; i < n; ++i) Put(kGlyph[cells[i]]);
  Put("\n");
}
