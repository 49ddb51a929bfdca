// The common end of every run.
#pragma once

#include <stdint.h>

#include "io/pending.h"
#include "io/steps.h"

// The last I/O result taken by CheckIo or by the configuration search; its
// low 8 bits are FatalError's exit status.
extern uint16_t ErrCode;

// RuntimeErrorExit (io/steps.h) is defined here: the run-time error line
// is one end of a run.
// The end of every run: writes out standard output's buffer, writes the
// run-time error line when a location is given, sets the failure line of
// a run that fails (end/failure.h), exits (the port gives back the
// handlers as its last step). A normal end (status 0) whose buffer
// cannot be written out ends with that failure's line and code instead.
[[noreturn]] void EndRun(uint8_t status);
