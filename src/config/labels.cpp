#include "config/labels.h"

#include "common/replace_table.h"

namespace {

constexpr uint8_t kEquals = 0x3D;
constexpr uint8_t kCarriageReturn = 0x0D;

}  // namespace

LabelResult LookupLabel(const uint8_t* window, uint16_t length, const ShortStr& label,
                        ShortStr& value) {
  StrClear(value);
  ShortStr work;
  StrAssign(work, label, kLabelCap);
  // Only start positions whose label bytes lie wholly inside the window; an
  // empty label never matches.
  uint32_t p = 0;
  bool found = false;
  for (; p + work.len <= length; ++p) {
    if (MatchAt(window, work, static_cast<uint16_t>(p), work.len)) {
      found = true;
      break;
    }
  }
  if (!found) return LabelResult::kNotFound;
  uint32_t q = p + work.len;
  if (q >= length || window[q] != kEquals) return LabelResult::kEqualsMissing;
  for (uint32_t i = q + 1; i < length && window[i] != kCarriageReturn; ++i) {
    // Bytes past the 255th are passed over up to the value's end.
    StrAppendByte(value, window[i]);
  }
  return LabelResult::kFound;
}

void LabelErrorMessage(LabelResult result, const ShortStr& label, HostStr& message) {
  StrClear(message);
  if (result == LabelResult::kNotFound) {
    StrSetZ(message, "Label ");
    StrAppend(message, label);
    StrAppendZ(message, " not found");
  } else if (result == LabelResult::kEqualsMissing) {
    StrSetZ(message, "\"=\" missing near ");
    StrAppend(message, label);
  }
}
