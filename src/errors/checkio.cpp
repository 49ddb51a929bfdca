#include "errors/checkio.h"

#include "errors/fatal.h"
#include "files/files.h"
#include "io/runend.h"
#include "platform/platform.h"

namespace {

struct IoMessageRow {
  uint16_t code;
  const char* text;
};

// DOS's codes and their messages. The messages of kIoAccessDenied (5) and
// kIoFileNotOpen (103) name a file: their text ends in a blank and the name
// follows.
constexpr IoMessageRow kIoMessages[] = {
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Invalid directory specification"},
    {4, "Too many open files"},
    {5, "Can't Write File "},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open "},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Bad drive request struct length"},
    {152, "Drive not ready"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector Not Found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
};

}  // namespace

bool IoMessage(uint16_t code, const HostStr& srcName, const HostStr& destName, HostStr& message) {
  for (const IoMessageRow& row : kIoMessages) {
    if (row.code != code) continue;
    StrSetZ(message, row.text);
    // With destName OUT.TXT this gives "Can't Write File OUT.TXT"; the blank comes from the table
    // text.
    if (code == kIoAccessDenied) StrAppend(message, destName);
    if (code == kIoFileNotOpen) StrAppend(message, srcName);
    return true;
  }
  // message is left untouched here, so a caller must test the result before using it.
  return false;
}

void CheckIo() {
  // Stored before the lookup because FatalError exits with the low byte of ErrCode. A 0 is stored
  // too, which clears the code of an earlier step.
  ErrCode = TakeIoResult();
  if (ErrCode == 0) return;
  static HostStr message;
  if (IoMessage(ErrCode, SrcName, DestName, message)) FatalError(message);
}
