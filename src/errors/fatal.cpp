#include "errors/fatal.h"

#include "errors/ioresult.h"
#include "platform/platform.h"

void BuildErrorLine(const ShortStr& message, ShortStr& line) {
  StrSetZ(line, "Error: ");
  ShortStr cut;
  StrAssign(cut, message, kFatalMessageCap);
  StrAppend(line, cut);
}

void WriteAt(const ShortStr& text, uint8_t col, uint8_t row, uint8_t attr, uint8_t page) {
  for (uint8_t i = 0; i < text.len; ++i) {
    PlatformSetCursor(static_cast<uint8_t>(col + i), row, page);
    PlatformWriteCell(text.bytes[i], attr, page);
  }
}

void FatalError(const ShortStr& message) {
  ShortStr line;
  PlatformSetTextMode();
  BuildErrorLine(message, line);
  WriteAt(line, 0, 0, kScreenAttribute, 0);
  EndRun(static_cast<uint8_t>(ErrCode));
}

void Refuse(const char* text, const ShortStr* name, uint8_t status) {
  ShortStr message;
  StrSetZ(message, text);
  if (name != nullptr) StrAppend(message, *name);
  ErrCode = status;
  FatalError(message);
}
