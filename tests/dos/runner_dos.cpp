#include "runner_dos.h"

#include "int21.h"

extern "C" {
// Used by DosExec across the EXEC call, addressed through CS.
uint32_t DosExecSavedEsp;
uint16_t DosExecSavedSs;
uint16_t DosExecAx;
uint8_t DosExecCarry;
}

namespace {

struct __attribute__((packed)) ExecParams {
  uint16_t environment;  // 0: a copy of this program's environment
  FarPtr tail;
  FarPtr fcb1;
  FarPtr fcb2;
};

// Unopened FCB: default drive, blank name.  DOS copies it into the child's
// PSP at 5Ch and 6Ch.
const uint8_t blankFcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0};

}  // namespace

void FarFill(uint16_t seg, uint16_t off, uint8_t value, uint16_t count) {
  uint32_t d = off;
  uint32_t c = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[seg], %%es\n\t"
      "rep stosb\n\t"
      "popw %%es"
      : "+D"(d), "+c"(c)
      : "a"(value), [seg] "r"(seg)
      : "memory");
}

DosError DosDup(uint16_t handle, uint16_t* copy) {
  Regs r{0x4500, handle, 0, 0, 0, 0};
  DosError e = Call(r);
  *copy = e != 0 ? 0xFFFF : r.ax;
  return e;
}

DosError DosForceDup(uint16_t handle, uint16_t target) {
  Regs r{0x4600, handle, target, 0, 0, 0};
  return Call(r);
}

// On return from EXEC, DOS 2 restores only CS:IP, and later versions (and
// DOSBox) only the 16-bit registers of the caller's frame, while the child,
// itself a 32-bit-register program, may leave anything in the upper halves.
// So the complete register state is pushed, SS:ESP is kept in memory
// reached through CS, and everything is reloaded after the call.
DosError DosExec(const char* program, const uint8_t* tail, uint16_t environment) {
  uint16_t ds = NearSegment();
  ExecParams params;
  params.environment = environment;
  params.tail = FarPtr{NearOffset(tail), ds};
  params.fcb1 = FarPtr{NearOffset(blankFcb), ds};
  params.fcb2 = FarPtr{NearOffset(blankFcb), ds};

  uint8_t before = DosCriticalCount;
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "pushw %%gs\n\t"
      "movw %%ss, %%cs:DosExecSavedSs\n\t"
      "movl %%esp, %%cs:DosExecSavedEsp\n\t"
      "movw $0x4B00, %%ax\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs:DosExecSavedSs, %%ss\n\t"
      "movl %%cs:DosExecSavedEsp, %%esp\n\t"
      "sti\n\t"
      "movw %%ax, %%cs:DosExecAx\n\t"
      "setc %%cs:DosExecCarry\n\t"
      "popw %%gs\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "cld"
      :
      : "d"(program), "b"(&params)
      : "memory", "cc");
  return Result(DosExecCarry != 0, DosExecAx, before);
}

uint16_t DosGetReturnCode() {
  Regs r{0x4D00, 0, 0, 0, 0, 0};
  Int21(r);
  return r.ax;
}
