#include "end/fatal.h"

#include "end/failure.h"
#include "end/runend.h"

namespace {

// The screen line, kept here and not on the stack: on a host that shows
// messages whole it is as large as the longest one.
HostStr FatalLine;

constexpr HostLen kLead = 7;  // "Error: "

// Appends bytes of `s` to the line while its message (the line after
// "Error: ") is shorter than kFatalMessageCap.
template <typename S>
void AppendCut(const S& s) {
  HostLen room = static_cast<HostLen>(kLead + kFatalMessageCap - FatalLine.len);
  HostLen n = s.len < room ? s.len : room;
  for (HostLen i = 0; i < n; ++i) StrAppendByte(FatalLine, s.bytes[i]);
}

[[noreturn]] void ShowAndEnd() {
  PlatformSetErrorLine(FatalLine);
  EndRun(static_cast<uint8_t>(ErrCode));
}

}  // namespace

void FatalError(const HostStr& message) {
  if constexpr (kHostRules.stdErrName != nullptr) NoteErrorMessage(message);
  StrSetZ(FatalLine, "Error: ");
  AppendCut(message);
  ShowAndEnd();
}

void Refuse(const char* text, const HostView& name, uint8_t status) {
  if constexpr (kHostRules.stdErrName != nullptr) NoteRefusal(text);
  StrSetZ(FatalLine, "Error: ");
  HostLen n = 0;
  while (text[n] != '\0') ++n;
  AppendCut(HostView{n, reinterpret_cast<const uint8_t*>(text)});
  AppendCut(name);
  ErrCode = status;
  ShowAndEnd();
}

void Refuse(const char* text, uint8_t status) { Refuse(text, HostView{0, nullptr}, status); }
