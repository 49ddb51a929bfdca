// The INT 21h call with a block of registers, shared by the port's DOS
// services (dosio.cpp) and the test runner's (tests/dos/runner_dos.cpp).
#pragma once

#include <stdint.h>

#include "dosio.h"
#include "platform/platform.h"

extern "C" {
// Written by the handlers in dosint.S.
extern volatile uint8_t DosCriticalCount;
extern volatile uint8_t DosCriticalCode;
}

// Result of a call made while the critical-error count was `before`.
inline DosError Result(bool carry, uint16_t ax, uint8_t before) {
  if (!carry) return 0;
  if (DosCriticalCount != before) return static_cast<DosError>(kIoCriticalBase + DosCriticalCode);
  return ax;
}

// The registers of one INT 21h call. DS and ES are this program's segment,
// so near pointers go in DX, SI and DI as they are.
struct Regs {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
};

// Makes the call; the registers come back as DOS left them. True when DOS
// set the carry flag.
inline bool Int21(Regs& r) {
  bool carry;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                 "=@ccc"(carry)
               :
               : "memory");
  return carry;
}

// A call whose failure is a DOS error code in AX, or a device failure.
inline DosError Call(Regs& r) {
  uint8_t before = DosCriticalCount;
  bool carry = Int21(r);
  return Result(carry, r.ax, before);
}
