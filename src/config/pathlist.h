// The division of the PATH value into the directories searched for the
// configuration file, one entry at a time.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The entry of `value` that begins at `pos`, into `entry`; `pos` moves past
// the separator after it. False, with `entry` untouched, when no entry is
// left. Start with `pos` 0.
//
// Every byte of `separators` (NUL-terminated) ends an entry, which may be
// empty, and the bytes after the last separator are one more entry when
// there are any: "C:\DOS;" holds one entry, ";" one empty entry, "" none.
// Entries stay as written, blanks and a trailing backslash included. With
// `quotes`, a double quote is dropped, and the separators between two of
// them belong to the entry.
bool NextPathEntry(const HostView& value, const char* separators, bool quotes, HostLen& pos,
                   HostStr& entry);
