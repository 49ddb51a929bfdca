// --show-config: which Quendral.InI a run from here uses, and what it reads
// there.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Writes `name`'s full name (the configuration file, in the current
// directory), the NumUseStr in use and the entries of the pairs in use of
// the `length` bytes of `config` (each old and new text, as standard output
// shows a name), and ends the run: 0, or as a run ends that meets a label
// error (22, after the name and the entries read before the error).
[[noreturn]] void ShowConfig(const HostStr& name, const uint8_t* config, uint16_t length);
