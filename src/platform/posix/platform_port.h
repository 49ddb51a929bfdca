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

// A POSIX host writes "/" and ":", and the DOS forms work too; every part of
// a file argument is kept, as the host gives it. PATH's entries are
// separated by ":" (and ";", as on DOS), none in quotes. Besides "/?" for
// the usage text, the host's users ask for its own help with -h or --help,
// for the version with --version and for the configuration a run would use
// with --show-config (the GNU convention); --in-place edits the files after
// it.
constexpr HostRules kHostRules = {"\\:/",
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  ";:",
                                  false,
                                  true,
                                  "--in-place"};
