// The checks that follow abort-on-failure steps, and the output statement
// that is one.
#pragma once

#include <stdint.h>

#include "io/locations.h"

// Follows every abort-on-failure step: returns only when nothing is pending.
void IoAbortCheck(RunLocation where);
// An abort-on-failure step of the platform: notes its result, then checks.
void IoAbortStep(uint16_t code, RunLocation where);
// One whole output statement that is an abort-on-failure step: the bytes,
// the end of the statement, and the check after it; behind a gathered block
// write it waits its turn (io/held.h).
void OutStatement(const uint8_t* p, uint32_t n, RunLocation where);

// The end of a run at a failed step: "Runtime error " ... on standard
// output, status code mod 256. One of the ends of a run that end/runend.cpp
// defines; declared here for the checks and the held statements, which end
// the run through it.
[[noreturn]] void RuntimeErrorExit(uint16_t code, RunLocation where);
