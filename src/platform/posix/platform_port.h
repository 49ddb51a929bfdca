// The POSIX port's small types and constants (see platform/platform.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/shortstr.h"
#include "platform/plain_block.h"

// Names and paths: a directory part and a name, each as long as the host
// takes one in a call (PATH_MAX, 4096 bytes; the port checks it), joined,
// and a message's own text before them. Arguments and environment values,
// which may be longer (up to 128 KiB), are read where the host keeps them
// (HostView); a directory part or a name of more than this, which the host
// refuses all the same, is kept by its first bytes.
using HostStr = ByteStr<uint32_t, 2 * 4096 + 512>;
// The error line is a line of standard error: it shows the message whole.
constexpr uint32_t kFatalMessageCap = sizeof(HostStr::bytes);

// A block buffer is plain host memory.

// A directory held whole: an open descriptor of it (-1: none), made current
// again with fchdir, so its depth never matters.
struct DirMark {
  int fd = -1;
};

// A POSIX host separates directories by "/" alone: "\" and ":" are bytes
// of a name, so there is no drive letter, and only a trailing "/" leaves a
// file argument without a name. Every part of a file argument is kept, as
// the host gives it. PATH's entries are
// separated by ":" (and ";", as on DOS), none in quotes. Besides "/?" for
// the usage text, the host's users ask for its own help with -h or --help,
// for the version with --version and for the configuration a run would use
// with --show-config (the GNU convention); --in-place edits the files after
// it.
constexpr HostRules kHostRules = {"/",
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  ";:",
                                  false,
                                  true,
                                  "--in-place",
                                  true};
