#include "files/files.h"

#include "io/pending.h"

DirMark StartDir;
HostStr SrcDir;
HostStr DestDir;
DirMark SrcDirReached;
DirMark DestDirReached;
HostStr SrcName;
HostStr DestName;
int32_t FileSize = 0;
bool SourceIsStream = false;
FileHandle SourceFile = kNoFile;
FileHandle DestFile = kNoFile;
BlockBuf SourceBuffer;
BlockBuf OutputBuffer;

uint32_t OpenedSize = 0;

HostStr SrcFullName;
HostStr DestFullName;
ReportedStep LastReported = ReportedStep::kOpen;
uint16_t OpenCode = 0;

void FullNameOf(const HostStr& path, HostStr& full) {
  if (path.len == 0) {
    StrClear(full);
  } else {
    PlatformFullName(path, full);
  }
}

void FullNameOf(const HostView& path, HostStr& full) {
  static HostStr copy;
  StrAssign(copy, path);
  FullNameOf(copy, full);
}

namespace {

// The open of the source gave `code`: it is left pending, and the size of
// the source just opened is taken (or, where it did not open, 103 is left
// pending, as DOS leaves it for a file that did not open).
void TakeOpen(uint16_t code) {
  if constexpr (kHostRules.stdErrName != nullptr) OpenCode = code;
  NoteIo(code);
  OpenedSize = 0;
  NoteIo(OnFile(SourceFile, [](FileHandle h) { return PlatformFileSize(h, OpenedSize); }));
  FileSize = static_cast<int32_t>(OpenedSize);
  SourceIsStream = SourceFile != kNoFile && PlatformIsStream(SourceFile);
}

}  // namespace

void OpenForRead(const HostStr& name, bool fileOnly) {
  StrAssign(SrcName, name, kFileNameCap);
  if constexpr (kHostRules.stdErrName != nullptr) {
    FullNameOf(SrcName, SrcFullName);
    LastReported = ReportedStep::kOpen;
  }
  // The empty name is standard input, open from the start.
  if (SrcName.len == 0) {
    SourceFile = kStdIn;
    TakeOpen(0);
  } else {
    TakeOpen(PlatformOpenRead(SrcName, fileOnly, SourceFile));
  }
}

InPlaceFit OpenInPlace(const HostView& path, const HostStr& name, uint16_t& code) {
  StrAssign(SrcName, name, kFileNameCap);
  if constexpr (kHostRules.stdErrName != nullptr) LastReported = ReportedStep::kOpen;
  InPlaceFit fit = PlatformOpenInPlace(path, SourceFile, code);
  if (fit == InPlaceFit::kMissing) TakeOpen(code);
  if (fit == InPlaceFit::kFit) TakeOpen(0);
  return fit;
}

bool OpenForWrite(const HostStr& name) {
  StrAssign(DestName, name, kFileNameCap);
  if constexpr (kHostRules.stdErrName != nullptr) {
    FullNameOf(DestName, DestFullName);
    LastReported = ReportedStep::kCreate;
  }
  bool created = false;
  // The empty name is standard output, open from the start.
  if (DestName.len == 0) {
    DestFile = kStdOut;
  } else {
    NoteIo(PlatformCreate(DestName, SourceFile, DestFile, created));
  }
  return created;
}
