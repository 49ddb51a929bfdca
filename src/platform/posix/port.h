// What the files of the POSIX port share: the one spelling of a name for
// the host, the look for Ctrl-C that begins every service call, the
// descriptions of the open files, and what PlatformStart learned of
// standard output.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/platform.h"

struct stat;

// `p` (n bytes, at most kHostStrCap) as the host is given a name: the same
// bytes, NUL-terminated, in one buffer that every call shares.
char* HostPath(const uint8_t* p, size_t n);
// Ctrl-C (SIGINT, SIGTERM, SIGHUP) seen since the last call ends the run.
void CheckBreak();
// The description of the open file `fd` (fstat), taken at the first
// question and kept until it is closed: its kind, device and inode, mode
// and the size it had then. Null where the host could not give it (errno
// says why; each question then gets the same answer). The size a file has
// now, where another may change it meanwhile, is asked anew.
struct stat* DescriptionOf(int fd);
// `st` as the description of `fd`, which the port has just described.
void Described(int fd, const struct stat& st);
// `fd` is closed: a file opened later under its number is described anew.
void Undescribe(int fd);
// Standard output is /dev/null (PlatformStdOutDiscards).
extern bool StdOutNull;
