#include "config/pathlist.h"

bool NextPathEntry(const HostView& value, const char* separators, bool quotes, HostLen& pos,
                   HostStr& entry) {
  if (pos >= value.len) return false;
  StrClear(entry);
  bool quoted = false;
  HostLen i = pos;
  for (; i < value.len; ++i) {
    uint8_t b = value.bytes[i];
    if (quotes && b == '"') {
      quoted = !quoted;
    } else if (!quoted && ByteInSetZ(b, separators)) {
      break;
    } else {
      StrAppendByte(entry, b);
    }
  }
  // Past the separator; at the end of the value, past the end, so that no
  // empty entry follows the last one.
  pos = i == value.len ? value.len : static_cast<HostLen>(i + 1);
  return true;
}
