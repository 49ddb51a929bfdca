/*
 * Ends the run at a step that finds an I/O code pending.
 */
#include "io/steps.h"

#include "io/held.h"
#include "io/pending.h"
#include "io/stdout.h"

void IoAbortCheck(RunLocation where) {
  if (PendingIoResult != 0) RuntimeErrorExit(PendingIoResult, where);
}

void IoAbortStep(uint16_t code, RunLocation where) {
  NoteIo(code);
  IoAbortCheck(where);
}

void OutStatement(const uint8_t* p, uint32_t n, RunLocation where) {
  if (HoldStatement(p, n, where)) return;
  OutBytes(p, n);
  OutDone();
  // OutBytes and OutDone return no code; a failed write shows only as pending.
  IoAbortCheck(where);
}
