// Standard output as the system writes it: text goes through a 128-byte
// buffer; a character device gets it at the end of every output statement,
// anything else when the buffer fills and at the end of the run. While an
// I/O result is pending, text is dropped without a trace and the code stays.
// A write that stores fewer bytes than asked leaves 101 pending.
#pragma once

#include <stdint.h>

void OutBytes(const uint8_t* p, uint32_t n);
void OutZ(const char* z);
void OutByte(uint8_t b);
void OutLineEnd();  // CR LF
// The end of one output statement: a character device gets its text now.
void OutDone();
// Writes out what the buffer holds, for the end of a run; gives the code of
// a failed write (101 for a short one) and leaves nothing pending.
uint16_t OutFlush();
// Drops what the buffer holds, and all that follows: none of it may reach
// standard output, which is a file of the run.
void OutDiscard();
