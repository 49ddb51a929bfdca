// The Windows port's small types and constants (see platform/platform.h).
#pragma once

#include <stdint.h>

#include "common/shortstr.h"
#include "platform/plain_block.h"

// Names, paths, arguments and environment values, whole: Windows passes a
// program no argument or environment string longer than 32767 characters,
// which are at most 3 bytes each in the ANSI code page (UTF-8 at most), and
// a message puts less than 256 bytes of its own before a name.
using HostStr = ByteStr<uint32_t, 3 * 32768 + 256>;
// The error line is a line of standard error: it shows the message whole.
constexpr uint32_t kFatalMessageCap = sizeof(HostStr::bytes);

// A block buffer is plain process memory.

// A directory held whole: its full path with the drive letter, in wide
// characters, as Windows gives the current directory (up to the path limit
// of Windows). Empty: none.
constexpr uint16_t kDirMarkCap = 32768;
struct DirMark {
  wchar_t path[kDirMarkCap] = {};
};

// Windows accepts "/" beside "\"; every part of a file argument is kept, as
// Windows gives it (the 8.3 cut is DOS's own). Path's entries are separated
// by ";", and one in double quotes is taken without them, as the command
// interpreter does (a ";" inside the quotes separates nothing). "/?" alone
// asks for the usage text, as Windows' own commands have it; a batch file's
// "-h" stays a file name, as on DOS. "--in-place" as the first argument
// edits the files after it, as on Linux. The program's own lines on
// standard error begin with its name in capitals, as Windows' own commands
// name themselves (FINDSTR, XCOPY).
constexpr HostRules kHostRules = {"\\:/",
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  sizeof(HostStr::bytes),
                                  ";",
                                  true,
                                  false,
                                  "--in-place",
                                  true,
                                  "QUENDRAL"};
