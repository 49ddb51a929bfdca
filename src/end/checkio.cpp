/*
 * Turns a pending I/O failure into a fatal error if IoMessage accepts its code.
 */
#include "end/checkio.h"

#include "end/fatal.h"
#include "end/messages.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "files/files.h"
#include "platform/platform.h"

void CheckIo() {
  ErrCode = TakeIoResult();
  if (ErrCode == 0) return;
  static HostStr message;
  // On false, the caller gets control back with ErrCode still nonzero.
  if (IoMessage(ErrCode, SrcName, DestName, message)) FatalError(message);
}
