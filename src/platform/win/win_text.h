// The Windows port's handling of the texts Windows gives it: the command
// line, the environment block and the current directory. Pure: no Windows
// header, so these are tested on any host.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/shortstr.h"

// The command tail of a Windows command line: what follows the program name.
// The name ends at its closing quote when it begins with one, else at the
// first blank or tab, as Windows itself reads it.
const char* CommandTail(const char* commandLine);

// Arguments of a tail: the runs of bytes above 32; every byte up to 32
// separates them and nothing quotes. Argument n (1-based) beyond the count
// is empty.
uint8_t TailArgCount(const char* tail);
void TailArg(const char* tail, uint8_t n, ShortStr& out);

// Whether the environment entry `entry` ("NAME=value") is the variable
// `name`, letter case ignored as Windows does. The hidden "=X:" entries of
// the per-drive directories never match.
bool EnvEntryIs(const char* entry, const char* name);

// The drive letter of a full path such as "c:\WORK" in upper case, or 0 for
// a path with no drive (a network path).
uint8_t DriveOf(const char* path);

// The name of the hidden environment variable that keeps the current
// directory of `drive` ("=C:"), NUL-terminated in `out`.
void DriveDirVar(uint8_t drive, char out[4]);
