// DOS and PC BIOS services; see dosio.h for the conventions.
//
// Most INT 21h functions take their arguments in AX..DI only, with DS and
// ES holding this program's segment: those go through Call() with a block
// of registers. DOS preserves the registers it does not return in,
// including the upper halves of the 32-bit registers, which it never
// touches. The functions that take a segment of their own in DS or ES save
// and restore it around the one INT instruction. Segment registers other
// than DS and ES are never changed by DOS.

#include "dosio.h"

#include "int21.h"

extern "C" {
// Written by the handlers in dosint.S.
volatile uint8_t DosCriticalCount;
volatile uint8_t DosCriticalCode;
DosBreakFunction DosBreakTarget;
}

namespace {

uint16_t Near(const void* p) { return NearOffset(p); }

bool HandlersInstalled;
FarPtr SavedCriticalVector;
FarPtr SavedBreakVector;

}  // namespace

// ---- Files and devices -------------------------------------------------------------

DosError DosWrite(uint16_t handle, const void* buf, uint16_t count, uint16_t* done) {
  Regs r{0x4000, handle, count, Near(buf), 0, 0};
  DosError e = Call(r);
  *done = e != 0 ? 0 : r.ax;
  return e;
}

DosError DosRead(uint16_t handle, void* buf, uint16_t count, uint16_t* done) {
  Regs r{0x3F00, handle, count, Near(buf), 0, 0};
  DosError e = Call(r);
  *done = e != 0 ? 0 : r.ax;
  return e;
}

namespace {

// 3Fh or 40h with DS:DX on the buffer; DS is restored before anything else
// reads memory. Both handlers reload DS themselves, so a critical error or
// Ctrl-C inside the call is safe.
DosError FarTransfer(uint16_t function, uint16_t handle, uint16_t seg, uint16_t off, uint16_t count,
                     uint16_t* done) {
  uint8_t before = DosCriticalCount;
  uint16_t ax = function;
  bool carry;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[seg], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "=@ccc"(carry)
      : "b"(handle), "c"(count), "d"(off), [seg] "r"(seg)
      : "memory");
  *done = carry ? 0 : ax;
  return Result(carry, ax, before);
}

}  // namespace

DosError DosWriteFar(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count, uint16_t* done) {
  return FarTransfer(0x4000, handle, seg, off, count, done);
}

DosError DosReadFar(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count, uint16_t* done) {
  return FarTransfer(0x3F00, handle, seg, off, count, done);
}

namespace {

// 4400h: the device information word.
DosError DosIoctlGetInfo(uint16_t handle, uint16_t* info) {
  Regs r{0x4400, handle, 0, 0, 0, 0};
  DosError e = Call(r);
  *info = e != 0 ? 0 : r.dx;
  return e;
}

}  // namespace

bool DosIsCharDevice(uint16_t handle) {
  uint16_t info;
  return DosIoctlGetInfo(handle, &info) == 0 && (info & 0x80) != 0;
}

DosError DosOpen(const char* name, uint8_t access, uint16_t* handle) {
  Regs r{static_cast<uint16_t>(0x3D00 | access), 0, 0, Near(name), 0, 0};
  DosError e = Call(r);
  *handle = e != 0 ? 0xFFFF : r.ax;
  return e;
}

DosError DosCreate(const char* name, uint16_t attributes, uint16_t* handle) {
  Regs r{0x3C00, 0, attributes, Near(name), 0, 0};
  DosError e = Call(r);
  *handle = e != 0 ? 0xFFFF : r.ax;
  return e;
}

DosError DosSeek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position) {
  uint32_t u = static_cast<uint32_t>(offset);
  Regs r{static_cast<uint16_t>(0x4200 | origin),
         handle,
         static_cast<uint16_t>(u >> 16),
         static_cast<uint16_t>(u),
         0,
         0};
  DosError e = Call(r);
  *position = e != 0 ? 0 : (static_cast<uint32_t>(r.dx) << 16) | r.ax;
  return e;
}

DosError DosClose(uint16_t handle) {
  Regs r{0x3E00, handle, 0, 0, 0, 0};
  return Call(r);
}

void DosConsoleOut(uint8_t ch) {
  Regs r{0x0600, 0, 0, ch, 0, 0};
  Int21(r);
}

// ---- Drives and directories ------------------------------------------------------------

uint8_t DosGetDrive() {
  Regs r{0x1900, 0, 0, 0, 0, 0};
  Int21(r);
  return static_cast<uint8_t>(r.ax);
}

uint8_t DosSelectDrive(uint8_t drive) {
  Regs r{0x0E00, 0, 0, drive, 0, 0};
  Int21(r);
  return static_cast<uint8_t>(r.ax);
}

DosError DosGetCurDir(uint8_t drive, char* path64) {
  Regs r{0x4700, 0, 0, drive, Near(path64), 0};
  DosError e = Call(r);
  if (e != 0) path64[0] = '\0';
  return e;
}

DosError DosChDir(const char* path) {
  Regs r{0x3B00, 0, 0, Near(path), 0, 0};
  return Call(r);
}

DosError DosTrueName(const char* name, char* out128) {
  Regs r{0x6000, 0, 0, 0, Near(name), Near(out128)};
  DosError e = Call(r);
  if (e != 0) out128[0] = '\0';
  return e;
}

// ---- Memory --------------------------------------------------------------------------------

DosError DosAlloc(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  Regs r{0x4800, paragraphs, 0, 0, 0, 0};
  bool carry = Int21(r);
  *segment = carry ? 0 : r.ax;
  *largest = carry ? r.bx : paragraphs;
  return carry ? r.ax : 0;
}

DosError DosFree(uint16_t segment) {
  uint16_t ax;
  bool carry;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[seg], %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "=a"(ax), "=@ccc"(carry)
      : "a"(uint16_t(0x4900)), [seg] "r"(segment)
      : "memory");
  return carry ? ax : 0;
}

// ---- Interrupt vectors ------------------------------------------------------------------

FarPtr DosGetVector(uint8_t number) {
  uint16_t bx;
  uint16_t seg;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w[seg]\n\t"
      "popw %%es"
      : "=b"(bx), [seg] "=r"(seg)
      : "a"(uint16_t(0x3500 | number))
      : "memory");
  return FarPtr{bx, seg};
}

void DosSetVector(uint8_t number, FarPtr handler) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[seg], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(uint16_t(0x2500 | number)), "d"(handler.off), [seg] "r"(handler.seg)
      : "memory");
}

void DosInstallHandlers(DosBreakFunction onBreak) {
  if (HandlersInstalled) return;
  DosBreakTarget = onBreak;
  SavedCriticalVector = DosGetVector(0x24);
  SavedBreakVector = DosGetVector(0x23);
  uint16_t cs = NearSegment();  // CS = DS in this memory model
  DosSetVector(0x24, FarPtr{NearOffset(reinterpret_cast<const void*>(&DosCriticalHandler)), cs});
  DosSetVector(0x23, FarPtr{NearOffset(reinterpret_cast<const void*>(&DosBreakHandler)), cs});
  HandlersInstalled = true;
}

void DosRestoreHandlers() {
  if (!HandlersInstalled) return;
  DosSetVector(0x24, SavedCriticalVector);
  DosSetVector(0x23, SavedBreakVector);
  HandlersInstalled = false;
}

// ---- Processes ------------------------------------------------------------------------------

void DosExit(uint8_t status) {
  asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | status)) : "memory");
  __builtin_unreachable();
}

// ---- Program segment prefix and environment ----------------------------------------------

uint8_t DosCommandTail(uint8_t* out127) {
  uint8_t length = FarPeek8(DosPspSegment, 0x80);
  if (length > 127) length = 127;
  for (uint8_t i = 0; i < length; ++i)
    out127[i] = FarPeek8(DosPspSegment, static_cast<uint16_t>(0x81 + i));
  return length;
}

uint16_t DosEnvironmentSegment() {
  return static_cast<uint16_t>(FarPeek8(DosPspSegment, 0x2C) | FarPeek8(DosPspSegment, 0x2D) << 8);
}

// ---- PC BIOS video ---------------------------------------------------------------------------

// Some BIOSes destroy BP (and SI, DI) in INT 10h; BP is saved by hand
// because the compiler may be using it.

void BiosSetVideoMode(uint8_t mode) {
  uint16_t ax = mode;
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(ax)
      :
      : "esi", "edi", "memory");
}

void BiosSetCursor(uint8_t column, uint8_t row, uint8_t page) {
  uint16_t ax = 0x0200;
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(ax)
      : "b"(uint16_t(page << 8)), "d"(uint16_t((row << 8) | column))
      : "esi", "edi", "memory");
}

void BiosWriteCell(uint8_t ch, uint8_t attribute, uint8_t page) {
  uint16_t ax = static_cast<uint16_t>(0x0900 | ch);
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(ax)
      : "b"(uint16_t((page << 8) | attribute)), "c"(uint16_t(1))
      : "esi", "edi", "memory");
}
