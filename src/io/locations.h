// The location of every abort-on-failure step, as it stands in the run-time
// error line "Runtime error NNN at SSSS:OOOO.": the segment names the
// subsystem, the offset the step. The same in every build; the user guide
// lists them for users, and a test holds its table to these.
#pragma once

#include <stdint.h>

// A location in the run-time error line: segment in the high word, offset in
// the low word.
using RunLocation = uint32_t;

constexpr RunLocation Loc(uint16_t segment, uint16_t offset) {
  return (static_cast<RunLocation>(segment) << 16) | offset;
}

// Run control: 0001.
constexpr RunLocation kLocBanner = Loc(0x0001, 0x0001);
constexpr RunLocation kLocUsage = Loc(0x0001, 0x0003);
constexpr RunLocation kLocBackToStart = Loc(0x0001, 0x0005);
constexpr RunLocation kLocNumUseStrLine = Loc(0x0001, 0x0006);
constexpr RunLocation kLocToSrcDir = Loc(0x0001, 0x0008);
constexpr RunLocation kLocToDestDir = Loc(0x0001, 0x000C);
constexpr RunLocation kLocAllocBuffers = Loc(0x0001, 0x000E);
constexpr RunLocation kLocFinishToStart = Loc(0x0001, 0x0101);
constexpr RunLocation kLocCloseSource = Loc(0x0001, 0x0103);
constexpr RunLocation kLocCloseDest = Loc(0x0001, 0x0104);
constexpr RunLocation kLocInPlaceReplace = Loc(0x0001, 0x0105);

// Replacement engine: 0002.
constexpr RunLocation kLocBlockToSrcDir = Loc(0x0002, 0x0003);
constexpr RunLocation kLocBlockRead = Loc(0x0002, 0x0004);
constexpr RunLocation kLocBlockShortRead = Loc(0x0002, 0x0005);
constexpr RunLocation kLocBlockToDestDir = Loc(0x0002, 0x0007);
constexpr RunLocation kLocBlockWrite = Loc(0x0002, 0x0008);
constexpr RunLocation kLocNotFoundLine = Loc(0x0002, 0x0103);
constexpr RunLocation kLocReportLine = Loc(0x0002, 0x0201);

// Configuration: 0003.
constexpr RunLocation kLocConfigRead = Loc(0x0003, 0x0004);
constexpr RunLocation kLocConfigClose = Loc(0x0003, 0x0005);

// Error reporting: 0004.
constexpr RunLocation kLocFinalWrite = Loc(0x0004, 0x0001);
