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

namespace {

// The source just opened (or not: then 103 is left pending, as DOS leaves
// it for a file that did not open).
void TakeSize() {
  OpenedSize = 0;
  NoteIo(PlatformFileSize(SourceFile, OpenedSize));
  FileSize = static_cast<int32_t>(OpenedSize);
  SourceIsStream = SourceFile != kNoFile && PlatformIsStream(SourceFile);
}

}  // namespace

void OpenForRead(const HostStr& name, bool fileOnly) {
  StrAssign(SrcName, name, kFileNameCap);
  NoteIo(PlatformOpenRead(SrcName, fileOnly, SourceFile));
  TakeSize();
}

InPlaceFit OpenInPlace(const HostView& path, const HostStr& name, uint16_t& code) {
  StrAssign(SrcName, name, kFileNameCap);
  InPlaceFit fit = PlatformOpenInPlace(path, SourceFile, code);
  if (fit == InPlaceFit::kMissing) NoteIo(code);
  if (fit == InPlaceFit::kMissing || fit == InPlaceFit::kFit) TakeSize();
  return fit;
}

bool OpenForWrite(const HostStr& name) {
  StrAssign(DestName, name, kFileNameCap);
  bool created = false;
  NoteIo(PlatformCreate(DestName, SourceFile, DestFile, created));
  return created;
}
