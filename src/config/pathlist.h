// The division of the PATH value into the directories searched for the
// configuration file.
#pragma once

#include <stdint.h>

#include "common/shortstr.h"

// PATH entries kept for the search; the start directory takes the slot
// after them, so the list has kPathEntryLimit + 1 slots.
constexpr int16_t kPathEntryLimit = 19;

// Stores the entries of `value` in slots 0, 1, ...: every byte of
// `separators` (NUL-terminated) ends one entry, possibly empty, and the
// bytes after the last separator form one more entry when there are any.
// Entries stay exactly as written (blanks, quotes, trailing backslash).
// Entries beyond `maxSlots` are dropped. Returns the index of the last slot
// stored, -1 when none.
int16_t SplitPath(const ShortStr& value, const char* separators, ShortStr* slots, int16_t maxSlots);
