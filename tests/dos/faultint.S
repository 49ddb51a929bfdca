/*
 * INT 21h hook for RUNNER.EXE that makes one DOS call of the program under
 * test fail with a device error, the way DOS does when a disk is write-
 * protected or a drive is not ready, or meet a Ctrl-C.  DOSBox never raises
 * INT 24h itself, nor INT 23h for a key typed while a program runs, so
 * without this neither path of a program can be run.
 *
 * While installed (the runner sets the vector around one EXEC), the hook
 * counts the calls with AH = FaultFunction.  The call whose count reaches
 * FaultOrdinal is not passed on: the hook raises INT 24h with
 *   AH = 39h  (disk, write, fail/retry/ignore allowed)
 *   AL = 2    (drive C:)
 *   DI = FaultCode (critical-error code, 0..12)
 * from inside the program's INT 21h call, records the handler's answer in
 * FaultAnswer, and returns to the program with the carry flag set and
 * AX = 83 ("fail on INT 24h"), whatever the answer was.
 *
 * With FaultCode = FFh the hook raises INT 23h instead, as DOS does when it
 * sees Ctrl-C at the start of a call: on the program's stack, with the
 * program's registers as they were at its INT 21h.  A handler that returns
 * (IRET) has the call carried out after all, as DOS would restart it;
 * FaultAnswer is then 0.  A handler that ends the process never comes back.
 *
 * Every other call goes to the saved vector FaultNextVector unchanged.  The
 * hook is in force for every program the runner starts, armed or not: when
 * the program ends with 4Ch, the INT 23h and INT 24h vectors it leaves are
 * copied to ExitBreakVector and ExitCriticalVector (and ExitSeen set), so
 * that the runner can tell whether it gave back the vectors it took over.
 *
 * The hook runs on the program's stack with the program's DS; all its own
 * data is reached through CS, the runner's segment.
 *
 * Variables (runner.cpp, extern "C"):
 *   FaultArmed      byte, 0: no call fails
 *   FaultFunction   byte, AH to match
 *   FaultCode       byte, critical-error code to report
 *   FaultOrdinal    word, which matching call fails (1 = the first)
 *   FaultCount      word, matching calls seen so far
 *   FaultAnswer     byte, AL from the handler; FFh while not fired
 *   FaultNextVector far pointer (offset, segment) to chain to
 *   ExitBreakVector, ExitCriticalVector  far pointers, written at 4Ch
 *   ExitSeen        byte, set at 4Ch
 */
        .code16
        .section .text.faultint, "ax", @progbits

        .globl  FaultHook
FaultHook:
        cmpb    $0x4C, %ah
        jne     .Lcount
        /* The program ends: note the vectors of INT 23h and 24h. */
        pushw   %ds
        pushw   %bx
        xorw    %bx, %bx
        movw    %bx, %ds
        movw    0x8C, %bx
        movw    %bx, %cs:ExitBreakVector
        movw    0x8E, %bx
        movw    %bx, %cs:ExitBreakVector+2
        movw    0x90, %bx
        movw    %bx, %cs:ExitCriticalVector
        movw    0x92, %bx
        movw    %bx, %cs:ExitCriticalVector+2
        movb    $1, %cs:ExitSeen
        popw    %bx
        popw    %ds
        jmp     .Lchain

.Lcount:
        cmpb    $0, %cs:FaultArmed
        je      .Lchain
        cmpb    %cs:FaultFunction, %ah
        jne     .Lchain
        incw    %cs:FaultCount
        pushw   %ax
        movw    %cs:FaultCount, %ax
        cmpw    %cs:FaultOrdinal, %ax
        popw    %ax
        jne     .Lchain

        cmpb    $0xFF, %cs:FaultCode
        je      .Lbreak

        pushw   %di
        movb    %cs:FaultCode, %al
        xorb    %ah, %ah
        movw    %ax, %di
        movw    $0x3902, %ax
        int     $0x24
        movb    %al, %cs:FaultAnswer
        popw    %di

        /* Return with CF set: the flags of the caller's IRET frame. */
        movw    $83, %ax
        pushw   %bp
        movw    %sp, %bp
        orb     $1, 6(%bp)
        popw    %bp
        iretw

.Lbreak:
        int     $0x23
        movb    $0, %cs:FaultAnswer
.Lchain:
        ljmpw   *%cs:FaultNextVector

        .section .note.GNU-stack, "", @progbits
