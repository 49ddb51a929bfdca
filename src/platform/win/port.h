// What the files of the Windows port share: the buffers a name or an
// argument is turned into, a name of the system's as Windows takes it and
// Windows' wide characters as the system's bytes, and what PlatformStart
// learned of standard output, with the console's own write.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include "host_text.h"
#include "platform/platform.h"

// One call at a time uses them (platform.cpp).
extern wchar_t WideBuf[kWideCap];
extern wchar_t FullBuf[kWideCap];
extern wchar_t LongBuf[kWideCap];
extern wchar_t ArgBuf[kWideCap];

// The ANSI code page's bytes of `w` (n characters), "?" for a character it
// cannot hold.
void ToSystemBytes(const wchar_t* w, size_t n, HostStr& out);
// `s` in wide characters, NUL-terminated, in its long form where its full
// path needs it; the name is in WideBuf.
const wchar_t* HostPath(const HostStr& s);
// A name that begins with a drive letter names an existing drive.
bool DriveOfNameExists(const HostStr& name);

// Standard output is a console (PlatformStart).
extern bool StdOutConsole;
// Writes `count` bytes to the console of standard output as characters.
uint16_t WriteConsoleText(const uint8_t* buf, uint16_t count, uint16_t& put);
