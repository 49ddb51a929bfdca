// Editing in place on a POSIX host, in a directory others may control: the
// name walked one component at a time, the file locked while it is edited,
// the new file beside it made private, given the original's attributes
// once its data is whole and renamed over the name only while that name
// still reaches the file that was read; and the new file's removal when the
// run ends before that.
#pragma once

#include "platform/platform.h"

// `path`, the host's spelling, from the current directory; `shown` is the
// name as the user gave it, for the warnings (it stays where it is). On kFit, `fd` is the file open
// for reading; the lock and the file's directory stay with this file's state until InPlaceReplace
// or InPlaceAbandon. `waitLock(fd)` takes the lock and gives flock's result, so that the caller can
// notice Ctrl-C while it waits.
InPlaceFit InPlaceOpen(const char* path, const HostView& shown, int& fd, uint16_t& code,
                       int (*waitLock)(int fd));
uint16_t InPlaceCreate(int& fd);
uint16_t InPlaceReplace(int fd, bool& changed);
// The run ends: a new file not yet put in place is removed.
void InPlaceAbandon();
