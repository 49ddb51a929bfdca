#include "end/fatal.h"

#include "end/runend.h"

namespace {

// The screen line, kept here and not on the stack: on a host that shows
// messages whole it is as large as the longest one.
HostStr ErrorLine;
HostStr Cut;
HostStr RefusalText;

// The screen line: "Error: " and the first kFatalMessageCap bytes of the
// message.
void BuildErrorLine(const HostStr& message, HostStr& line) {
  StrSetZ(line, "Error: ");
  StrAssign(Cut, message, static_cast<HostLen>(kFatalMessageCap));
  StrAppend(line, Cut);
}

}  // namespace

void FatalError(const HostStr& message) {
  BuildErrorLine(message, ErrorLine);
  PlatformSetErrorLine(ErrorLine);
  EndRun(static_cast<uint8_t>(ErrCode));
}

void Refuse(const char* text, const HostStr* name, uint8_t status) {
  StrSetZ(RefusalText, text);
  if (name != nullptr) StrAppend(RefusalText, *name);
  ErrCode = status;
  FatalError(RefusalText);
}
