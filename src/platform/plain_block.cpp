// The block reads and writes of a port whose block buffers are plain memory
// (POSIX, Windows): those of the system's own memory.
#include "platform/platform.h"

uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got) {
  return PlatformReadNear(h, buf, count, got);
}

uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put) {
  return PlatformWriteNear(h, buf, count, put);
}
