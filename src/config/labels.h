// The lookup of a label's value in the configuration window, and the
// messages of a failed lookup.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The part of a label that takes part in the search.
constexpr uint8_t kLabelCap = 9;

enum class LabelResult : uint8_t {
  kFound,
  kNotFound,       // the label's bytes occur nowhere wholly inside the window
  kEqualsMissing,  // their first occurrence is not followed by "=" inside it
};

// Looks for the first occurrence of `label` (its first 9 bytes) in the
// `length` bytes of `window`, by exact byte comparison anywhere in them.
// When "=" follows it, `value` receives the bytes after the "=" up to the
// next carriage return or the end of the window, cut to 255 bytes. Later
// occurrences are never tried. `value` is left empty on a failure.
LabelResult LookupLabel(const uint8_t* window, uint16_t length, const ShortStr& label,
                        ShortStr& value);

// The message of a failed lookup of `label`, the label as asked for.
void LabelErrorMessage(LabelResult result, const ShortStr& label, HostStr& message);
