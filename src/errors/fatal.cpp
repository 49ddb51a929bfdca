#include "errors/fatal.h"

#include "io/runend.h"

namespace {

// The screen line, kept here and not on the stack: on a host that shows
// messages whole it is as large as the longest one.
HostStr ErrorLine;
HostStr Cut;
HostStr RefusalText;

// The screen line: "Error: " and the first kFatalMessageCap bytes of the
// message.
void BuildErrorLine(const HostStr& message, HostStr& line) {
  StrSetZ(line, "Error: ");
  StrAssign(Cut, message, static_cast<HostLen>(kFatalMessageCap));
  StrAppend(line, Cut);
}

// Writes the characters of `text` from (col, row) on, setting the cursor on
// each cell first. Cells are addressed linearly, as on a PC display: column
// 80 and beyond continue on the next row.
void WriteAt(const HostStr& text, uint8_t col, uint16_t row, uint8_t attr, uint8_t page) {
  for (HostLen i = 0; i < text.len; ++i) {
    uint32_t cell = col + static_cast<uint32_t>(i);
    PlatformSetCursor(static_cast<uint8_t>(cell % kScreenColumns),
                      static_cast<uint16_t>(row + cell / kScreenColumns), page);
    PlatformWriteCell(text.bytes[i], attr, page);
  }
}

}  // namespace

void FatalError(const HostStr& message) {
  PlatformSetTextMode();
  BuildErrorLine(message, ErrorLine);
  WriteAt(ErrorLine, 0, 0, kScreenAttribute, 0);
  // The cursor goes to the start of the row after the line: what a batch
  // file shows next (after ECHO OFF, the next ECHO) begins there, instead of
  // on the line's last character, which it would overwrite and join.
  PlatformSetCursor(0, static_cast<uint16_t>((ErrorLine.len + kScreenColumns - 1) / kScreenColumns),
                    0);
  EndRun(static_cast<uint8_t>(ErrCode));
}

void Refuse(const char* text, const HostStr* name, uint8_t status) {
  StrSetZ(RefusalText, text);
  if (name != nullptr) StrAppend(RefusalText, *name);
  ErrCode = status;
  FatalError(RefusalText);
}
