// What a run with one argument asks for.
#pragma once

#include "platform/platform.h"

enum class OneArg : uint8_t {
  kSource,   // a source without a destination: the usage error
  kHelp,     // the usage text, as a run without arguments shows it
  kVersion,  // the program's name and version
};

// "/?" asks for help on every build; with `gnuOptions` also "-h" and
// "--help", and "--version" for the version. Spellings are exact: "-H",
// "/h" or "--help=x" are sources like any other name.
OneArg ClassifyOneArg(const HostStr& arg, bool gnuOptions);
