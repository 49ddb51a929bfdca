// The decisions of the Windows port's console that need no console: which
// control events end the run, the code page the system's bytes are read in
// for the console, and a character cut between two writes to it. Pure: no
// Windows header, so they are tested on any host (and where no console is).
#pragma once

#include <stddef.h>
#include <stdint.h>

// --- Ctrl-C and Ctrl-Break -------------------------------------------------------

// Windows' console control events (CTRL_C_EVENT, CTRL_BREAK_EVENT; then
// the console's closing, the user's logoff and the system's shutdown).
constexpr uint32_t kCtrlCEvent = 0;
constexpr uint32_t kCtrlBreakEvent = 1;

// Whether the run takes a console control event as a break, as DOS takes
// Ctrl-C and Ctrl-Break alike; the others go on to Windows' own handler,
// which ends the process.
inline bool IsBreakEvent(uint32_t event) {
  return event == kCtrlCEvent || event == kCtrlBreakEvent;
}

// The name of the break that ended the run, as its report gives it.
inline const char* BreakEventName(uint32_t event) {
  return event == kCtrlBreakEvent ? "Ctrl-Break" : "Ctrl-C";
}

// --- The code page ---------------------------------------------------------------

// The code page in which the system's bytes (names, report lines, the
// error line) are turned into the characters a console is given: the
// program's own (ANSI) code page, the one its names came in, never the
// console's or the OEM one, in which the same bytes stand for other
// characters.
inline uint32_t ConsoleTextCodePage(uint32_t ansi, uint32_t oem, uint32_t console) {
  (void)oem;
  (void)console;
  return ansi;
}

// --- A character cut between two writes ------------------------------------------

// The bytes of a character whose end has not been written yet: at most 3
// of UTF-8's 4, or a lead byte of a double-byte code page.
struct ConsoleCarry {
  uint8_t bytes[4];
  size_t len;
};

// One write of `n` bytes to the console: the bytes that wait in `carry`
// and then these, into `joined` (room for carry.len + n). Gives how many of
// them end on a whole character (`whole`, of the joined bytes and their
// number): those go to the console now, and the rest wait in `carry` for the
// next write.
template <typename Whole>
size_t JoinConsolePiece(ConsoleCarry& carry, const uint8_t* piece, size_t n, uint8_t* joined,
                        Whole whole) {
  size_t all = 0;
  for (size_t i = 0; i < carry.len; ++i) joined[all++] = carry.bytes[i];
  for (size_t i = 0; i < n; ++i) joined[all++] = piece[i];
  size_t rest = all - whole(joined, all);
  if (rest > sizeof carry.bytes) rest = sizeof carry.bytes;
  carry.len = 0;
  for (size_t i = all - rest; i < all && carry.len < sizeof carry.bytes; ++i) {
    carry.bytes[carry.len++] = joined[i];
  }
  return all - rest;
}
