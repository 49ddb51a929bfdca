#include "config/pathlist.h"

int16_t SplitPath(const ShortStr& value, const char* separators, ShortStr* slots,
                  int16_t maxSlots) {
  int16_t stored = 0;
  uint16_t entryStart = 0;
  for (uint16_t i = 0; i <= value.len; ++i) {
    bool atEnd = i == value.len;
    if (!atEnd && !ByteInSetZ(value.bytes[i], separators)) continue;
    // The end of the value closes an entry only when bytes stand after the
    // last separator: "C:\DOS;" holds one entry, not two.
    if (atEnd && i == entryStart) break;
    if (stored < maxSlots) {
      StrSlice(slots[stored], value, static_cast<uint8_t>(entryStart),
               static_cast<uint8_t>(i - entryStart));
      ++stored;
    }
    entryStart = static_cast<uint16_t>(i + 1);
  }
  return static_cast<int16_t>(stored - 1);
}
