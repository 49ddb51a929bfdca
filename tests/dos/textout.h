// Unbuffered text output to a DOS handle, for the demo and test programs.
// Every call is one INT 21h 40h write; errors are ignored.

#pragma once

#include <stdint.h>

void PutBytes(uint16_t handle, const void* bytes, uint16_t count);
void PutText(uint16_t handle, const char* asciz);
void PutNewLine(uint16_t handle);  // CR LF
void PutDec(uint16_t handle, uint32_t value);
void PutHex(uint16_t handle, uint32_t value, uint8_t digits);  // upper case
// Bytes 20h..7Eh except the backslash as they are, any other byte as \xHH,
// so that the text can be decoded back to the exact bytes.
void PutEscaped(uint16_t handle, const uint8_t* bytes, uint16_t count);

// Length of an ASCIZ string.
uint16_t TextLength(const char* asciz);
