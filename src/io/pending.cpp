/*
 * Keeps one code, not a queue: noting 5 then 103 yields 103.
 */
#include "io/pending.h"

uint16_t PendingIoResult = 0;

void NoteIo(uint16_t code) {
  if (code != 0) PendingIoResult = code;
}

uint16_t TakeIoResult() {
  uint16_t code = PendingIoResult;
  PendingIoResult = 0;
  return code;
}
