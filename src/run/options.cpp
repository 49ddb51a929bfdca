/*
 * Sorts a lone argument by exact comparison; whatever matches nothing counts as a source.
 */
#include "run/options.h"

OneArg ClassifyOneArg(const HostView& arg, bool gnuOptions) {
  if (StrEqualZ(arg, "/?")) return OneArg::kHelp;
  // Without `gnuOptions` even "--version" ends here, as a source name.
  if (!gnuOptions) return OneArg::kSource;
  if (StrEqualZ(arg, "-h") || StrEqualZ(arg, "--help")) return OneArg::kHostHelp;
  if (StrEqualZ(arg, "--version")) return OneArg::kVersion;
  if (StrEqualZ(arg, "--show-config")) return OneArg::kShowConfig;
  return OneArg::kSource;
}
