/*
 * Turns an I/O result code into words by a linear search of one constant table, and completes the
 * messages that name a file with the name its caller passes in.
 */
#include "end/messages.h"

#include "end/statuses.h"

namespace {

struct IoMessageRow {
  uint16_t code;
  const char* text;
};

// DOS's codes and their messages, which the user guide lists (a test holds
// the two together). The messages of kIoAccessDenied and kIoFileNotOpen
// name a file: their text ends in a blank and the name follows.
constexpr IoMessageRow kIoMessages[] = {
    {kIoBadFunction, "Invalid function number"},
    {kIoFileNotFound, "File not found"},
    {kIoPathNotFound, "Invalid directory specification"},
    {kIoTooManyFiles, "Too many open files"},
    {kIoAccessDenied, "Can't Write File "},
    {kIoBadHandle, "Invalid file handle"},
    {kIoBadAccessCode, "Invalid file access code"},
    {kIoBadDrive, "Invalid drive number"},
    {kIoRemoveCurrentDir, "Cannot remove current directory"},
    {kIoRenameAcrossDrives, "Cannot rename across drives"},
    {kIoShortRead, "Disk read error"},
    {kIoShortWrite, "Disk write error"},
    {kIoNotAssigned, "File not assigned"},
    {kIoFileNotOpen, "File not open "},
    {kIoNotOpenForInput, "File not open for input"},
    {kIoNotOpenForOutput, "File not open for output"},
    {kIoBadNumber, "Invalid numeric format"},
    {kIoWriteProtected, "Disk is write-protected"},
    {kIoBadRequestLength, "Bad drive request struct length"},
    {kIoDriveNotReady, "Drive not ready"},
    {kIoCrcError, "CRC error in data"},
    {kIoSeekError, "Disk seek error"},
    {kIoUnknownMedia, "Unknown media type"},
    {kIoSectorNotFound, "Sector Not Found"},
    {kIoOutOfPaper, "Printer out of paper"},
    {kIoDeviceWriteFault, "Device write fault"},
    {kIoDeviceReadFault, "Device read fault"},
    {kIoGeneralFailure, "Hardware failure"},
};

}  // namespace

// `message` must not be the same string as `srcName` or `destName`, since it is overwritten before
// either is appended. AppendReason passes empty names and trims the blank left at the end.
bool IoMessage(uint16_t code, const HostStr& srcName, const HostStr& destName, HostStr& message) {
  for (const IoMessageRow& row : kIoMessages) {
    // The first row with the code ends the search, so a second row for it would have no effect.
    if (row.code != code) continue;
    StrSetZ(message, row.text);
    // A `destName` of OUT.TXT gives "Can't Write File OUT.TXT", the blank coming from the row.
    if (code == kIoAccessDenied) StrAppend(message, destName);
    if (code == kIoFileNotOpen) StrAppend(message, srcName);
    return true;
  }
  // `message` is left as it was, so callers test the result first; AppendReason then falls back to
  // the code's digits.
  return false;
}
