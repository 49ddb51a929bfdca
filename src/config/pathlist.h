// The division of the PATH value into the directories searched for the
// configuration file, one entry at a time.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The entry of `value` that begins at `pos`, into `entry`, with `pos` moved
// past the separator that ends it. Every byte of `separators`
// (NUL-terminated) ends one entry, possibly empty, and the bytes after the
// last separator form one more entry when there are any: "C:\DOS;" holds one
// entry, ";" one empty entry, "" none. Entries stay as written (blanks,
// trailing backslash); with `quotes`, a double quote is dropped and the
// separators between two of them belong to the entry. False, with `entry`
// untouched, when no entry is left. Start with `pos` 0.
bool NextPathEntry(const HostView& value, const char* separators, bool quotes, HostLen& pos,
                   HostStr& entry);
