#include "config/config.h"

#include "config/labels.h"
#include "config/numbers.h"
#include "config/pathlist.h"
#include "end/fatal.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "files/files.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "io/steps.h"
#include "platform/platform.h"

ReplaceTable Replacements;
uint8_t ConfigBuffer[kConfigWindow];
uint16_t ConfigLength = 0;

namespace {

constexpr char kConfigName[] = "Quendral.InI";

// The PATH entry being searched (PATH's value is read where the host keeps
// it).
HostStr PathEntry;

// A name or a text that --show-config writes, and the bytes standard output
// shows of it.
HostStr ShowText;
HostStr Shown;

// Makes the entry's directory current, starting from StartDir, so that an
// empty or relative entry is taken from there (the empty entry is the start
// directory itself). True when both changes worked.
bool EnterEntry(const HostStr& entry) {
  NoteIo(PlatformReturnToDir(StartDir));
  NoteIo(PlatformChangeDir(entry));
  ErrCode = TakeIoResult();
  return ErrCode == 0;
}

bool OpenConfigHere() {
  static HostStr name;
  StrSetZ(name, kConfigName);
  // A FIFO or a device of that name is skipped as a directory is: opening
  // it could wait for ever.
  OpenForRead(name, true);
  ErrCode = TakeIoResult();
  return ErrCode == 0;
}

// The value of `label`'s entry in ConfigBuffer. A label that is missing, or
// not followed by "=", ends the run with status 22.
void FindLabel(const ShortStr& label, ShortStr& value) {
  LabelResult result = LookupLabel(ConfigBuffer, ConfigLength, label, value);
  if (result == LabelResult::kFound) return;
  static HostStr message;
  LabelErrorMessage(result, label, message);
  ErrCode = kStatusLabelError;
  FatalError(message);
}

[[noreturn]] void ConfigMissing() {
  // Written without a check: the run ends here whatever the write did.
  OutZ("INI file Quendral.InI not found in CurrDir || DOS Environment");
  OutLineEnd();
  OutDone();
  EndRun(kStatusConfigMissing);
}

// One line of --show-config: the entry as the file holds it, the label, "="
// and the value, then CR LF; the value's bytes as standard output shows a
// name (escaped on a terminal, byte for byte elsewhere).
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

void ShowNumUseStr() {
  OutZ("NumUseStr ");
  OutByte(static_cast<uint8_t>('0' + Replacements.NumUseStr));
  OutZ(": pairs 0 to ");
  OutByte(static_cast<uint8_t>('0' + Replacements.NumUseStr));
  OutZ(" in use");
  OutLineEnd();
  OutDone();
  IoAbortCheck(kLocBanner);
}

void LoadPair(uint8_t k, const char* stem, ShortStr& value, bool show) {
  ShortStr label;
  ShortStr digits;
  StrSetZ(label, stem);
  IntStr(k, digits);
  StrAppend(label, digits);
  FindLabel(label, value);
  if (show) ShowEntry(label, value);
}

// LoadReplaceTable; with `show` (--show-config), the NumUseStr in use and
// each entry are written as they are read, so that a label error comes
// after the entries read before it.
void FillTable(bool argOverride, bool show) {
  ShortStr label;
  ShortStr value;
  StrSetZ(label, "NumUseStr");
  FindLabel(label, value);
  int32_t fromFile = StrToNum(value);

  bool hasOverride = argOverride && PlatformArgCount() > 2;
  int32_t fromArg = 0;
  if (hasOverride) {
    fromArg = StrToNum(PlatformArg(3));
  }
  Replacements.NumUseStr = ChooseNumUseStr(fromFile, hasOverride, fromArg);
  if (show) ShowNumUseStr();

  for (uint8_t k = 0; k <= Replacements.NumUseStr; ++k) {
    LoadPair(k, "OldText", Replacements.Pairs[k].OldText, show);
    LoadPair(k, "NewText", Replacements.Pairs[k].NewText, show);
  }
}

// Searches the PATH entries in their order, then the start directory, for
// Quendral.InI and reads its first 4096 bytes into ConfigBuffer. Requires
// StartDir. A missing file ends the run with status 21.
void LoadConfigFile() {
  // Every PATH entry in its order, one at a time, then the start directory.
  HostView path = PlatformGetEnv("PATH");
  HostLen pos = 0;
  bool found = false;
  while (!found &&
         NextPathEntry(path, kHostRules.pathSeparators, kHostRules.pathQuotes, pos, PathEntry)) {
    found = EnterEntry(PathEntry) && OpenConfigHere();
  }
  if (!found) {
    StrClear(PathEntry);
    found = EnterEntry(PathEntry) && OpenConfigHere();
  }
  if (!found) ConfigMissing();
  // Found along PATH or in the start directory, it may be another user's.
  PlatformWarnIfNotOwn(SourceFile, SrcName);

  // A size that does not fit FileSize is a file larger than the window too.
  uint32_t size = static_cast<uint32_t>(FileSize);
  uint16_t want = size < kConfigWindow ? static_cast<uint16_t>(size) : kConfigWindow;
  uint16_t got = 0;
  IoAbortStep(PlatformReadNear(SourceFile, ConfigBuffer, want, got), kLocConfigRead);
  ConfigLength = got;
  IoAbortStep(PlatformClose(SourceFile), kLocConfigClose);
  SourceFile = kNoFile;
}

}  // namespace

void ShowConfig() {
  LoadConfigFile();
  // The file first: a label error in it then says which file holds it.
  PlatformFullName(SrcName, ShowText);
  PlatformNameForStdOut(ShowText, Shown);
  StrAppendZ(Shown, "\r\n");
  OutStatement(Shown.bytes, Shown.len, kLocBanner);
  FillTable(false, true);
  EndRun(0);
}

void LoadConfig(bool argOverride) {
  LoadConfigFile();
  LoadReplaceTable(argOverride);
}

void LoadReplaceTable(bool argOverride) { FillTable(argOverride, false); }
