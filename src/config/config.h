// Configuration: finds Quendral.InI, looks up its labels and fills the
// replacement table.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"

// Filled by LoadConfig, read by the engine.
extern ReplaceTable Replacements;

// Only the first bytes of the configuration file are ever looked at.
constexpr uint16_t kConfigWindow = 4096;
// The first bytes of the configuration file and how many were read; filled
// once by LoadConfig.
extern uint8_t ConfigBuffer[kConfigWindow];
extern uint16_t ConfigLength;

// Finds and loads the configuration file and fills Replacements; every
// failure, and a missing file, ends the run. With `argOverride` a third
// argument may override NumUseStr (the copy's command line; an edit in
// place takes every argument for a file).
void LoadConfig(bool argOverride = true);
// Finds the configuration file as a run does, then writes its full name, the
// NumUseStr in use and the entries of the pairs in use (each old and new
// text, as standard output shows a name), and ends the run: 0, or as a run
// ends that does not find it (21) or meets a label error (22, after the
// name and the entries read before the error). Requires StartDir.
[[noreturn]] void ShowConfig();
// Fills Replacements from ConfigBuffer and ConfigLength, whatever they hold,
// and (with `argOverride`) the third argument: NumUseStr, then the pairs
// 0..NumUseStr. A label error ends the run.
void LoadReplaceTable(bool argOverride = true);
