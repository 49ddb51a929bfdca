// Configuration: finds Quendral.InI, looks up its labels and fills the
// replacement table.
#pragma once

#include <stdint.h>

#include "common/replace_table.h"
#include "common/shortstr.h"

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
// LoadConfig's search: the PATH entries in their order, then the start
// directory, for Quendral.InI, whose first 4096 bytes it reads into
// ConfigBuffer; the file's name is left in SrcName, the directory holding it
// current. Requires StartDir. A missing file ends the run with status 21.
void LoadConfigFile();
// Fills Replacements from ConfigBuffer and ConfigLength, whatever they hold,
// and (with `argOverride`) the third argument: NumUseStr, then the pairs
// 0..NumUseStr. A label error ends the run.
void LoadReplaceTable(bool argOverride = true);
// The value of `label`'s entry in the `length` bytes of `window`. A label
// that is missing, or not followed by "=", ends the run with status 22.
void FindLabel(const uint8_t* window, uint16_t length, const ShortStr& label, ShortStr& value);
// The label of pair `k`'s entry of `stem` ("OldText" or "NewText").
void PairLabel(const char* stem, uint8_t k, ShortStr& label);
