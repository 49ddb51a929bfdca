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

void OpenForRead(const HostStr& name, bool fileOnly) {
  StrAssign(SrcName, name, kFileNameCap);
  if constexpr (kHostRules.stdErrName != nullptr) {
    FullNameOf(SrcName, SrcFullName);
    LastReported = ReportedStep::kOpen;
  }
  uint16_t code = PlatformOpenRead(SrcName, fileOnly, SourceFile);
  if constexpr (kHostRules.stdErrName != nullptr) OpenCode = code;
  NoteIo(code);
  OpenedSize = 0;
  NoteIo(PlatformFileSize(SourceFile, OpenedSize));
  FileSize = static_cast<int32_t>(OpenedSize);
  SourceIsStream = SourceFile != kNoFile && PlatformIsStream(SourceFile);
}

bool OpenForWrite(const HostStr& name) {
  StrAssign(DestName, name, kFileNameCap);
  if constexpr (kHostRules.stdErrName != nullptr) {
    FullNameOf(DestName, DestFullName);
    LastReported = ReportedStep::kCreate;
  }
  bool created = false;
  NoteIo(PlatformCreate(DestName, SourceFile, DestFile, created));
  return created;
}
