// The run's file and directory state: set by run control and by the
// configuration search through the two opening operations, read by the
// engine (block loop, report line), the configuration search and the I/O
// messages.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"
#include "platform/platform.h"

// Name and extension together: 12 on DOS (8 + 4); a host name kept whole
// elsewhere.
constexpr HostLen kFileNameCap =
    kHostRules.namePartLimit + kHostRules.extPartLimit < kHostStrCap
        ? static_cast<HostLen>(kHostRules.namePartLimit + kHostRules.extPartLimit)
        : kHostStrCap;

extern DirMark StartDir;  // current directory when the run started
extern HostStr SrcDir;    // directory part of argument 1, possibly empty
extern HostStr DestDir;   // directory part of argument 2, possibly empty
// Where the block loop reads and writes: the current directory that setup
// reached after changing to SrcDir, and after changing on to DestDir, held
// whole; never set where the argument had no directory part.
extern DirMark SrcDirReached;
extern DirMark DestDirReached;
extern HostStr SrcName;   // capacity kFileNameCap: the file last opened by OpenForRead
extern HostStr DestName;  // capacity kFileNameCap: the destination
extern int32_t FileSize;  // size of the file last opened by OpenForRead
// The file last opened by OpenForRead is a stream (a pipe, a terminal): it
// has no size, and the block loop reads it until it ends.
extern bool SourceIsStream;
extern FileHandle SourceFile;
extern FileHandle DestFile;
extern BlockBuf SourceBuffer;
extern BlockBuf OutputBuffer;

// `call` made on the file `h` (a service of the port that takes it, such as
// PlatformClose). A file that did not open is kNoFile, and the run goes on
// past an open whose code has no message of its own: a call on it gives
// 103, "File not open", as DOS gives for a handle it never gave out, and the
// port is not asked.
template <typename Call>
uint16_t OnFile(FileHandle h, Call call) {
  return h == kNoFile ? kIoFileNotOpen : call(h);
}

// Changes the current directory to `path`; an empty path changes nothing
// and asks the port nothing.
inline uint16_t ChangeDir(const HostStr& path) {
  return path.len == 0 ? 0 : PlatformChangeDir(path);
}

// The most bytes a source may hold (offsets and sizes are signed 32-bit);
// a larger one is refused with kStatusTooLarge.
constexpr int32_t kLargestSource = 0x7FFFFFFF;
// Its text, followed by the source's name.
constexpr char kTooLargeText[] = "File too large ";

// The size of the file last opened by OpenForRead as the platform gave it,
// before it is narrowed into FileSize; 0xFFFFFFFF for anything larger.
extern uint32_t OpenedSize;

// On a host with lines of its own on standard error (kHostRules.stdErrName),
// the full names of the source and the destination as the failure line
// gives them: each taken from the current directory when its file is
// opened (SrcFullName is the configuration file's while the search opens
// it), so that they name the file wherever the run stands when it fails.
extern HostStr SrcFullName;
extern HostStr DestFullName;
// The reported step that a CheckIo follows: the open of SrcName or the
// create of DestName; and the code the open itself gave, which the size
// query's 103 replaces when the open fails.
enum class ReportedStep : uint8_t { kOpen, kCreate };
extern ReportedStep LastReported;
extern uint16_t OpenCode;
// The full name of `path` from the current directory; empty for the empty
// path, a standard stream.
void FullNameOf(const HostStr& path, HostStr& full);
void FullNameOf(const HostView& path, HostStr& full);
// The source is the file `path` names from the current directory (the
// empty path: standard input), before it is opened.
inline void NameSource(const HostStr& path) {
  if constexpr (kHostRules.stdErrName != nullptr) FullNameOf(path, SrcFullName);
}
// The file `path` names from the current directory is edited in place:
// the source, and the destination that is to take its place, are named by
// its full name.
inline void NameEditedFile(const HostView& path) {
  if constexpr (kHostRules.stdErrName != nullptr) {
    FullNameOf(path, SrcFullName);
    StrAssign(DestFullName, SrcFullName);
  }
}

// Opens `name` in the current directory for reading (the empty name is
// standard input); sets SrcName, SourceFile, FileSize and SourceIsStream.
// With `fileOnly` only a regular file opens (the configuration file:
// nothing may make the search wait). A reported step: a failed open leaves
// 103 pending.
void OpenForRead(const HostStr& name, bool fileOnly = false);
// Opens for an edit in place the file that the argument `path` names
// (PlatformOpenInPlace), with `name`, its name part, as SrcName; sets what
// OpenForRead sets. Where the file itself does not open, the failure is
// left pending as OpenForRead leaves it; where a directory on the way does
// not, `code` holds it.
InPlaceFit OpenInPlace(const HostView& path, const HostStr& name, uint16_t& code);
// Opens `name` in the current directory for writing, creating it where it
// does not exist, its bytes untouched until the run cuts it (see
// PlatformCreate); the empty name is standard output. Sets DestName and
// DestFile. True when this open created the file. A reported step: a
// failed create leaves the platform's code pending.
bool OpenForWrite(const HostStr& name);
