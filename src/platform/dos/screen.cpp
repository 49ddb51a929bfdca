// The error line on DOS: the PC text screen through the BIOS, cleared first,
// the line at the top left.
#include "dosio.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kScreenColumns = 80;
constexpr uint8_t kScreenAttribute = 7;  // light grey on black

// Writes the characters of `text` from (col, row) of `page` on, setting the
// cursor on each cell first. Cells are addressed linearly, as on a PC
// display: column 80 and beyond continue on the next row.
void WriteAt(const HostStr& text, uint8_t col, uint8_t row, uint8_t attr, uint8_t page) {
  for (HostLen i = 0; i < text.len; ++i) {
    uint16_t cell = static_cast<uint16_t>(col + i);
    BiosSetCursor(static_cast<uint8_t>(cell % kScreenColumns),
                  static_cast<uint8_t>(row + cell / kScreenColumns), page);
    BiosWriteCell(text.bytes[i], attr, page);
  }
}

}  // namespace

void PlatformSetErrorLine(const HostStr& line) {
  BiosSetVideoMode(0x03);  // 80x25 text, the screen cleared, page 0 shown
  WriteAt(line, 0, 0, kScreenAttribute, 0);
  // The cursor goes to the start of the row after the line: what a batch
  // file shows next (after ECHO OFF, the next ECHO) begins there, instead of
  // on the line's last character, which it would overwrite and join.
  BiosSetCursor(0, static_cast<uint8_t>((line.len + kScreenColumns - 1) / kScreenColumns), 0);
}

// The error line goes to the text screen, never into a file.
void PlatformSilenceStdErr() {}
