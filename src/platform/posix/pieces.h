// The block loop's requests in large pieces on a POSIX host (see "The block
// loop's requests" in platform/platform.h): a source file read ahead, and
// the block writes of a destination file gathered, its room reserved first.
#pragma once

// A build for the tests' reference (QUENDRAL_ONE_REQUEST_A_BLOCK) hands
// every block's read and write to the host as it comes, and writes to
// /dev/null as to any device.
#if defined(QUENDRAL_ONE_REQUEST_A_BLOCK)
constexpr bool kOneRequestABlock = true;
#else
constexpr bool kOneRequestABlock = false;
#endif

// `fd` is being closed: whatever the block loop held of it is forgotten,
// and the room reserved beyond its end given back.
void PiecesForget(int fd);
