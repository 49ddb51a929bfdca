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
  EndRun(static_cast<uint8_t>(ErrCode));
}

void Refuse(const char* text, const HostStr* name, uint8_t status) {
  StrSetZ(RefusalText, text);
  if (name != nullptr) StrAppend(RefusalText, *name);
  ErrCode = status;
  FatalError(RefusalText);
}
