// The fatal error screen: a failure that the system can put into words.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

constexpr uint8_t kFatalMessageCap = 79;
constexpr uint8_t kScreenAttribute = 7;  // light grey on black

// Clears the text screen, writes "Error: " and the message (cut to 79 bytes)
// at the top left, and ends the run with ErrCode mod 256.
[[noreturn]] void FatalError(const ShortStr& message);
// A refusal that is no I/O failure: FatalError with `text` (and `name` after
// it, when given) and `status` as the exit status.
[[noreturn]] void Refuse(const char* text, const ShortStr* name, uint8_t status);
// Builds the screen line: "Error: " and the first 79 bytes of the message.
void BuildErrorLine(const ShortStr& message, ShortStr& line);
// Writes the characters of `text` from (col, row) on, setting the cursor on
// each cell first; the column wraps at 256, nothing else is clipped.
void WriteAt(const ShortStr& text, uint8_t col, uint8_t row, uint8_t attr, uint8_t page);
