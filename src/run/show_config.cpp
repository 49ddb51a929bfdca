#include "run/show_config.h"

#include "config/config.h"
#include "config/numbers.h"
#include "end/runend.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "io/steps.h"

namespace {

// A name or a text written, and the bytes standard output shows of it.
HostStr ShowText;
HostStr Shown;

constexpr const char* kStems[] = {"OldText", "NewText"};

// One line: the entry as the file holds it, the label, "=" and the value,
// then CR LF; the value's bytes as standard output shows a name (escaped on
// a terminal, byte for byte elsewhere).
void ShowEntry(const ShortStr& label, const ShortStr& value) {
  StrAssign(ShowText, value);
  PlatformNameForStdOut(ShowText, Shown);
  OutBytes(label.bytes, label.len);
  OutByte('=');
  OutBytes(Shown.bytes, Shown.len);
  OutLineEnd();
  OutDone();
  IoAbortCheck(kLocBanner);
}

void ShowNumUseStr(uint8_t numUseStr) {
  OutZ("NumUseStr ");
  OutByte(static_cast<uint8_t>('0' + numUseStr));
  OutZ(": pairs 0 to ");
  OutByte(static_cast<uint8_t>('0' + numUseStr));
  OutZ(" in use");
  OutLineEnd();
  OutDone();
  IoAbortCheck(kLocBanner);
}

}  // namespace

// Each entry is written as it is read, so that a label error comes after
// the entries read before it.
void ShowConfig(const HostStr& name, const uint8_t* config, uint16_t length) {
  // The file first: a label error in it then says which file holds it.
  PlatformFullName(name, ShowText);
  PlatformNameForStdOut(ShowText, Shown);
  StrAppendZ(Shown, "\r\n");
  OutStatement(Shown.bytes, Shown.len, kLocBanner);

  ShortStr label;
  ShortStr value;
  StrSetZ(label, "NumUseStr");
  FindLabel(config, length, label, value);
  uint8_t numUseStr = ChooseNumUseStr(StrToNum(value), false, 0);
  ShowNumUseStr(numUseStr);
  for (uint8_t k = 0; k <= numUseStr; ++k) {
    for (const char* stem : kStems) {
      PairLabel(stem, k, label);
      FindLabel(config, length, label, value);
      ShowEntry(label, value);
    }
  }
  EndRun(0);
}
