// The block loop of a port that hands every block's read and write to its
// host as it comes (DOS, Windows): nothing is read ahead or gathered, and
// standard output is written whatever it is.
#include "platform/platform.h"

bool PlatformBeginBlocks(FileHandle, FileHandle) { return false; }

void PlatformWriteState(uint64_t& given, uint64_t& stored) {
  given = 0;
  stored = 0;
}

uint16_t PlatformWriteOut(uint64_t& given, uint64_t& stored) {
  PlatformWriteState(given, stored);
  return 0;
}

void PlatformCutBack(uint64_t) {}

void PlatformEndBlocks() {}

uint8_t* PlatformHoldArea(uint32_t& size) {
  size = 0;
  return nullptr;
}

bool PlatformStdOutDiscards() { return false; }
