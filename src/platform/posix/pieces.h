// The block loop's requests in large pieces on a POSIX host (see "The block
// loop's requests" in platform/platform.h): a source file read ahead, and
// the block writes of a destination file gathered, its room reserved first.
#pragma once

// `fd` is being closed: whatever the block loop held of it is forgotten,
// and the room reserved beyond its end given back.
void PiecesForget(int fd);

// From platform.cpp: Ctrl-C seen at a service call ends the run there.
void CheckBreak();
