// Editing in place on a POSIX host: the new file beside the original, with
// its mode, owner and attributes; the rename; and the new file's removal
// when the run ends before it is put in place.
#pragma once

#include "platform/platform.h"

// `path` is the host's spelling, from the current directory.
InPlaceFit InPlaceFitOf(const char* path);
uint16_t InPlaceCreate(int source, const char* path, int& fd);
uint16_t InPlaceReplace(int fd);
// The run ends: a new file not yet put in place is removed.
void InPlaceAbandon();
