// The checks that follow I/O steps, and the common end of every run.
#pragma once

#include <stdint.h>

#include "io/pending.h"

// A location in the run-time error line: segment in the high word, offset in
// the low word. Every abort-on-failure step has its own (end/locations.h).
using RunLocation = uint32_t;

// The last I/O result taken by CheckIo or by the configuration search; its
// low 8 bits are FatalError's exit status.
extern uint16_t ErrCode;

// Follows every abort-on-failure step: returns only when nothing is pending.
void IoAbortCheck(RunLocation where);
// An abort-on-failure step of the platform: notes its result, then checks.
void IoAbortStep(uint16_t code, RunLocation where);
// One whole output statement that is an abort-on-failure step: the bytes,
// the end of the statement, and the check after it; behind a gathered block
// write it waits its turn (end/held.h).
void OutStatement(const uint8_t* p, uint32_t n, RunLocation where);
// Ends the run with "Runtime error " ... on standard output, status code mod 256.
[[noreturn]] void RuntimeErrorExit(uint16_t code, RunLocation where);
// The end of every run: writes out standard output's buffer, writes the
// run-time error line when a location is given, sets the failure line of
// a run that fails (end/failure.h), exits (the port gives back the
// handlers as its last step). A normal end (status 0) whose buffer
// cannot be written out ends with that failure's line and code instead.
[[noreturn]] void EndRun(uint8_t status);
