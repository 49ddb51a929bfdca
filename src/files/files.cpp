#include "files/files.h"

#include "files/pending.h"

ShortStr StartDir;
ShortStr SrcDir;
ShortStr DestDir;
ShortStr SrcDirReached;
ShortStr DestDirReached;
ShortStr SrcName;
ShortStr DestName;
int32_t FileSize = 0;
FileHandle SourceFile = kNoFile;
FileHandle DestFile = kNoFile;
BlockBuf SourceBuffer;
BlockBuf OutputBuffer;

uint32_t OpenedSize = 0;

void OpenForRead(const ShortStr& name) {
  StrAssign(SrcName, name, kFileNameCap);
  NoteIo(PlatformOpenRead(SrcName, SourceFile));
  OpenedSize = 0;
  NoteIo(PlatformFileSize(SourceFile, OpenedSize));
  FileSize = static_cast<int32_t>(OpenedSize);
}

void OpenForWrite(const ShortStr& name) {
  StrAssign(DestName, name, kFileNameCap);
  NoteIo(PlatformCreate(DestName, DestFile));
}
