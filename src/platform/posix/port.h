// What the files of the POSIX port share: the one spelling of a name for
// the host, the look for Ctrl-C that begins every service call, and what
// PlatformStart learned of standard output.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/platform.h"

// `p` (n bytes, at most kHostStrCap) as the host is given a name: the same
// bytes, NUL-terminated, in one buffer that every call shares.
char* HostPath(const uint8_t* p, size_t n);
// Ctrl-C (SIGINT, SIGTERM, SIGHUP) seen since the last call ends the run.
void CheckBreak();
inline bool IsOpen(FileHandle h) { return h >= 0; }
// Standard output is /dev/null (PlatformStdOutDiscards).
extern bool StdOutNull;
