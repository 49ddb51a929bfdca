/*
 * Interrupt handlers for INT 24h (critical error) and INT 23h (Ctrl-C).
 *
 * DOS calls both from inside one of the program's own INT 21h calls, with
 * 16-bit IRET frames, so they are written as plain 16-bit code.  They are
 * linked at their offsets in the program's one segment, so CS is that
 * segment on entry; DS may not be (a far read or write switches DS for the
 * call), so each handler loads DS from CS before touching its variables.
 *
 * Variables (dosio.cpp, extern "C"):
 *   DosCriticalCount   byte, incremented on every critical error
 *   DosCriticalCode    byte, low byte of DI of the last one (0..12)
 *   DosBreakTarget     4-byte near pointer to the C++ function for Ctrl-C
 */
        .code16
        .section .text.dosint, "ax", @progbits

/*
 * On entry: AH = error information, AL = drive, low byte of DI = error
 * code, BP:SI = device header; the stack holds DOS's IRET frame, the
 * caller's registers and the caller's IRET frame.  Everything except AL
 * must come back unchanged.  AL = 3 tells DOS to fail the call, which then
 * returns to the program with the carry flag set; the DOS wrappers turn
 * that into 150 plus the recorded code.
 */
        .globl  DosCriticalHandler
DosCriticalHandler:
        sti
        pushw   %ds
        pushw   %ax
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %di, %ax
        movb    %al, DosCriticalCode
        incb    DosCriticalCount
        movb    $0x54, %ah              /* get verify flag: a harmless call */
        int     $0x21                   /* that lets DOS settle its state   */
        popw    %ax
        movb    $3, %al                 /* fail */
        popw    %ds
        iretw

/*
 * Entered on the program's stack (DOS switches back to the caller's stack
 * before INT 23h).  The C++ function runs with the program's segments in
 * DS and ES, DF = 0 and the upper half of ESP cleared, and ends the process
 * itself; it is never returned to.
 */
        .globl  DosBreakHandler
DosBreakHandler:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movzwl  %sp, %esp
        cld
        sti
        calll   *DosBreakTarget
        movw    $0x4CFF, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits
