// The block reads and writes of a port whose block buffers are plain memory
// and whose block loop hands each request to the host as it comes
// (Windows): those of the system's own memory. The POSIX port reads and
// writes in larger pieces of its own (posix/pieces.cpp).
#include "platform/platform.h"

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  return PlatformReadNear(h, buf, count, got);
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  return PlatformWriteNear(h, buf, count, put);
}
