// The POSIX port's small types and constants (see platform/platform.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/shortstr.h"
#include "platform/plain_block.h"

// Names, paths, arguments and environment values, whole: POSIX passes a
// program no argument or environment string longer than 131072 bytes, and a
// message puts less than 256 bytes of its own before a name.
using HostStr = ByteStr<uint32_t, 131072 + 256>;
// The error line is a line of standard error: it shows the message whole.
constexpr uint32_t kFatalMessageCap = sizeof(HostStr::bytes);

// A block buffer is plain host memory.

// A directory held whole: an open descriptor of it (-1: none), made current
// again with fchdir, so its depth never matters.
struct DirMark {
  int fd = -1;
};

// Directory separators of a file argument, and the longest directory, name
// and extension parts kept of one: all of it, as the host gives it. A POSIX
// host writes "/" and ":", and the DOS forms work too.
constexpr char kDirSeparators[] = "\\:/";
constexpr uint32_t kDirPartLimit = sizeof(HostStr::bytes);
constexpr uint32_t kNamePartLimit = sizeof(HostStr::bytes);
constexpr uint32_t kExtPartLimit = sizeof(HostStr::bytes);
// The separators of PATH entries; no entry is written in quotes.
constexpr char kPathSeparators[] = ";:";
constexpr bool kPathQuotes = false;

// Besides "/?", the host's users ask for the usage text with -h or --help and
// for the version with --version (the GNU convention), as the only argument.
constexpr bool kGnuOptions = true;
