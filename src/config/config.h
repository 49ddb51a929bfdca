// Configuration: finds Quendral.InI, looks up its labels and fills the
// replacement table.
#pragma once

#include "common/shortstr.h"

// Filled by LoadConfig, read by the engine.
extern ReplaceTable Replacements;

// Finds and loads the configuration file and fills Replacements; every
// failure, and a missing file, ends the run.
void LoadConfig();
