/*
 * Maps small slot numbers to Windows handles and caches, per slot, what Windows told of the file
 * there. TakeSlot and ReleaseSlot reset those facts along with the handle, since Windows may reuse
 * a closed handle's value for another file. The queries on a Described ask Windows once and then
 * answer from the cache, a refusal included.
 */
#include "handles.h"

HANDLE Slot[kSlots];

FileHandle FreeSlot() {
  for (int slot = kFirstFileSlot; slot < kSlots; ++slot) {
    if (Slot[slot] == nullptr) return static_cast<FileHandle>(slot);
  }
  return kNoFile;
}

HANDLE WinStdErr() { return Slot[2]; }

namespace {

Described Descriptions[kSlots];

}  // namespace

void TakeSlot(FileHandle slot, HANDLE f) {
  Slot[slot] = f;
  Descriptions[slot] = Described();
  Descriptions[slot].f = f;
}

HANDLE ReleaseSlot(FileHandle slot) {
  HANDLE f = Slot[slot];
  Slot[slot] = nullptr;
  Descriptions[slot] = Described();
  return f;
}

Described& DescriptionOf(FileHandle h) {
  Described& d = Descriptions[h];
  if (d.f != Slot[h]) {  // a standard handle, described at its first question
    d = Described();
    d.f = Slot[h];
  }
  return d;
}

DWORD TypeOf(Described& d) {
  if (!d.typed) {
    d.type = GetFileType(d.f);
    d.typed = true;
  }
  return d.type;
}

bool IndexIdOf(Described& d, FileId& id) {
  // After a refusal id still receives indexId, left all zeros, so the caller must test the result
  // before using it.
  if (d.index == 0) d.index = IndexIdOf(d.f, d.indexId) ? 1 : -1;
  id = d.indexId;
  return d.index > 0;
}

bool FileIdInfoOf(Described& d, FileId& id) {
  if (d.idInfo == 0) d.idInfo = FileIdInfoOf(d.f, d.idInfoId) ? 1 : -1;
  id = d.idInfoId;
  return d.idInfo > 0;
}

bool IndexIdOf(HANDLE f, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(f, &info)) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.high = 0;
  id.low = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

namespace {

// FILE_ID_INFO and its class, which the headers declare only for Windows 8
// and later; the program asks for it on Windows 7 too, where it fails.
struct IdInfo {
  ULONGLONG volume;
  BYTE id[16];
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

uint64_t Bytes64(const BYTE* p) {
  uint64_t v = 0;
  // Taken from the last byte down, so that the first ends lowest: 01 02 and six zeros give 0x0201.
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

bool FileIdInfoOf(HANDLE f, FileId& id) {
  IdInfo info;
  if (!GetFileInformationByHandleEx(f, kFileIdInfo, &info, sizeof info)) return false;
  id.volume = info.volume;
  id.low = Bytes64(info.id);
  id.high = Bytes64(info.id + 8);
  return true;
}

// The two sources give volume serials of different widths, so two ids compare reliably only when
// both came from the same source.
bool FileIdOf(HANDLE f, FileId& id) { return IndexIdOf(f, id) || FileIdInfoOf(f, id); }
