// The failure line: on a host whose screen is standard error, a stream of
// its own (kHostRules.stdErrName), a run that ends with a failure adds one
// line there, after the error line, besides what it shows everywhere: the
// program's name, what the run was doing, the full name of the file or
// directory it was doing it to where there is one, and why, in the host's
// own words where a call of the host failed:
//
//   quendral: creating /etc/host.txt: Permission denied
//
// A build whose host has no such stream (DOS) has none of this.
#pragma once

#include <stdint.h>

#include "end/runend.h"
#include "platform/platform.h"

// The error line about to be shown says `message` (FatalError: an I/O
// result's message, or a label error), or is a refusal with its own `text`
// (Refuse; the name after it apart).
void NoteErrorMessage(const HostStr& message);
void NoteRefusal(const char* text);

// Makes the failure line of a run that ends with `status` (not 0), at
// `where` for a run-time error, and hands it to the port.
void SetFailureLine(uint8_t status, bool hasLocation, RunLocation where);
