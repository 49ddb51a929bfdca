// The run's file and directory state: set by run control and by the
// configuration search through the two opening operations, read by the
// engine (block loop, report line), the configuration search and the I/O
// messages.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"
#include "platform/platform.h"

constexpr uint8_t kFileNameCap = 12;  // name and extension, 8 + 4

extern ShortStr StartDir;   // current directory when the run started
extern ShortStr SrcDir;     // directory part of argument 1, possibly empty
extern ShortStr DestDir;    // directory part of argument 2, possibly empty
// Where the block loop reads and writes: the current directory that setup
// reached after changing to SrcDir, and after changing on to DestDir, as
// absolute paths; empty where the argument had no directory part.
extern ShortStr SrcDirReached;
extern ShortStr DestDirReached;
extern ShortStr SrcName;    // capacity 12: the file last opened by OpenForRead
extern ShortStr DestName;   // capacity 12: the destination
extern int32_t FileSize;    // size of the file last opened by OpenForRead
extern FileHandle SourceFile;
extern FileHandle DestFile;
extern BlockBuf SourceBuffer;
extern BlockBuf OutputBuffer;

// The size of the file last opened by OpenForRead as the platform gave it,
// before it is narrowed into FileSize; 0xFFFFFFFF for anything larger.
extern uint32_t OpenedSize;

// Opens `name` in the current directory for reading; sets SrcName,
// SourceFile and FileSize. A reported step: a failed open leaves 103
// pending.
void OpenForRead(const ShortStr& name);
// Creates `name` in the current directory; sets DestName and DestFile.
// A reported step: a failed create leaves the platform's code pending.
void OpenForWrite(const ShortStr& name);
