// How a run ends, in numbers that no port gives: the exit statuses that are
// no I/O result code, each the status of one end of a run, and the I/O
// result codes that only the system itself gives or that exist only as rows
// of the message table (end/messages.cpp). With the codes of the port
// contract (platform/platform.h) they are every status the system gives;
// the user guide's table of exit statuses lists them, and a test holds the
// two together.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// --- Exit statuses that are no I/O result code -------------------------------

constexpr uint8_t kStatusDestinationNotSet = 20;  // a source without a destination
constexpr uint8_t kStatusConfigMissing = 21;      // no Quendral.InI found
constexpr uint8_t kStatusLabelError = 22;         // a label missing, or without "="
constexpr uint8_t kStatusSelfCopy = 23;           // the destination is the source
constexpr uint8_t kStatusTooLarge = 24;           // a source of 2 GiB or more
constexpr uint8_t kStatusOldProcessor = 25;       // DOS: older than a 386 (crt0.S gives it)
constexpr uint8_t kStatusBreak = 255;             // Ctrl-C or Ctrl-Break

// --- Run-time error codes that no step leaves pending ------------------------

// A block buffer cannot be allocated: RuntimeErrorExit's own code, 16 bits
// like every code it takes.
constexpr uint16_t kRuntimeNoMemory = 203;

// --- I/O result codes that no port gives -------------------------------------

// The system's own: a read delivered fewer bytes than the size said.
constexpr uint16_t kIoShortRead = 100;
// Rows of the message table only, DOS's and its run time's own codes for
// uses of files that the system never makes.
constexpr uint16_t kIoRemoveCurrentDir = 16;
constexpr uint16_t kIoRenameAcrossDrives = 17;
constexpr uint16_t kIoNotAssigned = 102;
constexpr uint16_t kIoNotOpenForInput = 104;
constexpr uint16_t kIoNotOpenForOutput = 105;
constexpr uint16_t kIoBadNumber = 106;
