// The pending I/O result: the code that the last failing file, directory or
// output operation left, waiting to be taken by the step that follows it.
#pragma once

#include <stdint.h>

// 0 when nothing is pending. A failing operation stores its code, replacing
// what was pending; a successful one leaves it unchanged.
extern uint16_t PendingIoResult;

// Stores `code` as pending when it is not 0. Every platform result goes here.
void NoteIo(uint16_t code);
// Returns the pending code and clears it.
uint16_t TakeIoResult();
