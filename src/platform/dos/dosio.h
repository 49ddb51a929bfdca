// DOS and PC BIOS services for a tiny-model program built with g++ -m16.
//
// Memory model: CS = DS = ES = SS, so a near pointer is an offset in the
// program's own segment and can be handed to DOS as DS:DX or ES:DI as it is.
// Memory outside the segment (PSP, environment, blocks from INT 21h 48h,
// video memory) is reached through the Far* helpers, which load FS for one
// access; the compiler's own code never uses FS or GS.
//
// Error convention: a function returning DosError gives 0 on success.  When
// DOS sets the carry flag the result is the error code from AX, except when
// the call failed because the critical-error handler (INT 24h) answered
// "fail": then it is 150 plus the critical-error code that DOS passed in the
// low byte of DI (0..12 gives 150..162).

#pragma once

#include <stddef.h>
#include <stdint.h>

using DosError = uint16_t;

// Segment of the program segment prefix, stored by the start-up code.
extern "C" uint16_t DosPspSegment;

struct FarPtr {
  uint16_t off;
  uint16_t seg;
};

// ---- Far memory ------------------------------------------------------------

inline uint16_t NearSegment() {
  uint16_t seg;
  asm("movw %%ds, %0" : "=r"(seg));
  return seg;
}

inline uint8_t FarPeek8(uint16_t seg, uint16_t off) {
  uint8_t value;
  asm volatile(
      "movw %w[seg], %%fs\n\t"
      "movb %%fs:(%[off]), %[value]"
      : [value] "=q"(value)
      : [seg] "r"(seg), [off] "r"(static_cast<uint32_t>(off))
      : "memory");
  return value;
}

inline uint16_t NearOffset(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// ---- Files and devices (INT 21h) ---------------------------------------------

enum : uint16_t { kDosStdIn = 0, kDosStdOut = 1 };
enum : uint8_t { kDosOpenRead = 0 };
enum : uint8_t { kDosSeekSet = 0, kDosSeekCur = 1, kDosSeekEnd = 2 };

// 40h and 3Fh on near memory; *done is the count moved (a short count is not
// an error).
DosError DosWrite(uint16_t handle, const void* buf, uint16_t count, uint16_t* done);
DosError DosRead(uint16_t handle, void* buf, uint16_t count, uint16_t* done);
// 40h and 3Fh on memory in another segment: DS is switched for the one call.
DosError DosWriteFar(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count, uint16_t* done);
DosError DosReadFar(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count, uint16_t* done);
// Whether the handle is a character device (4400h, bit 7 of the device
// information word).
bool DosIsCharDevice(uint16_t handle);
// 3Dh, 3Ch (attributes: 0 = normal), 42h, 3Eh.
DosError DosOpen(const char* name, uint8_t access, uint16_t* handle);
DosError DosCreate(const char* name, uint16_t attributes, uint16_t* handle);
DosError DosSeek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position);
DosError DosClose(uint16_t handle);
// 06h with DL = character.  The output goes to standard output, redirected
// or not.  DL = FFh means input to DOS, so byte FFh cannot be written.
void DosConsoleOut(uint8_t ch);

// ---- Drives and directories ---------------------------------------------------

// 19h: current drive, 0 = A:.
uint8_t DosGetDrive();
// 0Eh: select drive (0 = A:); returns the number of logical drives.  DOS
// reports no error: compare DosGetDrive() afterwards.
uint8_t DosSelectDrive(uint8_t drive);
// 47h: directory of drive (0 = current, 1 = A:) without drive and leading
// backslash, ASCIZ, into 64 bytes.
DosError DosGetCurDir(uint8_t drive, char* path64);
// 3Bh.
DosError DosChDir(const char* path);
// 60h: canonical full name (ASCIZ) into 128 bytes.
DosError DosTrueName(const char* name, char* out128);

// ---- Memory ------------------------------------------------------------------------

// 48h: on error 8 (insufficient memory) *largest is the largest free block.
DosError DosAlloc(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
// 49h.
DosError DosFree(uint16_t segment);

// ---- Interrupt vectors ---------------------------------------------------------------

FarPtr DosGetVector(uint8_t number);                // 35h
void DosSetVector(uint8_t number, FarPtr handler);  // 25h

// Installs the critical-error handler (INT 24h: record the code, one
// harmless DOS call, answer "fail") and the Ctrl-C handler (INT 23h: calls
// onBreak on the program's own segments and stack, which must end the
// process; if it returns, the process ends with status 255).  The vectors
// in force before are saved.
using DosBreakFunction = void (*)();
void DosInstallHandlers(DosBreakFunction onBreak);
// Gives both vectors their saved values back.  No effect when not installed.
void DosRestoreHandlers();

// Handler entry points (assembly, dosint.S), for checks against the vectors.
extern "C" void DosCriticalHandler();
extern "C" void DosBreakHandler();

// ---- Processes ----------------------------------------------------------------------------

// 4Ch.
[[noreturn]] void DosExit(uint8_t status);

// ---- Program segment prefix and environment -------------------------------------------

// The command tail at PSP:80h (length byte, then bytes), copied into out
// (127 bytes); returns the length.
uint8_t DosCommandTail(uint8_t* out127);
// Segment of the environment block (PSP:2Ch).
uint16_t DosEnvironmentSegment();

// ---- PC BIOS video (INT 10h) ----------------------------------------------------------------

void BiosSetVideoMode(uint8_t mode);                            // 00h
void BiosSetCursor(uint8_t column, uint8_t row, uint8_t page);  // 02h
// 09h with CX = 1: character and attribute at the cursor, cursor unmoved.
void BiosWriteCell(uint8_t ch, uint8_t attribute, uint8_t page);
