// The block loop's requests in large pieces on a POSIX host (see "The block
// loop's requests" in platform/platform.h): a source file read ahead, and
// the block writes of a destination file gathered, its room reserved first.
#pragma once

#include <sys/stat.h>

// A build for the tests' reference (QUENDRAL_ONE_REQUEST_A_BLOCK) hands
// every block's read and write to the host as it comes, and writes to
// /dev/null as to any device.
#if defined(QUENDRAL_ONE_REQUEST_A_BLOCK)
constexpr bool kOneRequestABlock = true;
#else
constexpr bool kOneRequestABlock = false;
#endif

// Room is reserved for a source of at least this many bytes; a smaller
// copy gains little from it.
constexpr off_t kLeastReserve = 4 * 1024 * 1024;

// Whether room for `size` bytes of a destination on the device `dev` is
// worth reserving: a copy of kLeastReserve bytes or more, where standard
// output (`out`, null where the host could not describe it) is surely no
// file on the same device, which the reservation would take room from.
inline bool ReserveWanted(off_t size, const struct stat* out, dev_t dev) {
  if (size < kLeastReserve || out == nullptr) return false;
  return !S_ISREG(out->st_mode) || out->st_dev != dev;
}

// `fd` is being closed: whatever the block loop held of it is forgotten,
// and the room reserved beyond its end given back.
void PiecesForget(int fd);
