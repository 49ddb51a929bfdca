// What a run with one argument asks for.
#pragma once

#include "platform/platform.h"

enum class OneArg : uint8_t {
  kSource,      // a source without a destination: the usage error
  kHelp,        // the usage text, as a run without arguments shows it
  kVersion,     // the program's name and version
  kHostHelp,    // the host's own short help
  kShowConfig,  // which Quendral.InI a run from here uses
};

// "/?" asks for the usage text on every build; with `gnuOptions` "-h" and
// "--help" ask for the host's help, "--version" for the version and
// "--show-config" for the configuration. Spellings are exact: "-H", "/h"
// or "--help=x" are sources like any other name.
OneArg ClassifyOneArg(const HostView& arg, bool gnuOptions);
