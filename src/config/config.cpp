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

// Makes the entry's directory current, starting from StartDir, so that an
// empty or relative entry is taken from there (the empty entry is the start
// directory itself). True when both changes worked.
bool EnterEntry(const HostStr& entry) {
  NoteIo(PlatformReturnToDir(StartDir));
  NoteIo(ChangeDir(entry));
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

[[noreturn]] void ConfigMissing() {
  // Written without a check: the run ends here whatever the write did.
  OutZ("INI file Quendral.InI not found in CurrDir || DOS Environment");
  OutLineEnd();
  OutDone();
  EndRun(kStatusConfigMissing);
}

void LoadPair(uint8_t k, const char* stem, ShortStr& value) {
  ShortStr label;
  PairLabel(stem, k, label);
  FindLabel(ConfigBuffer, ConfigLength, label, value);
}

}  // namespace

void LoadReplaceTable(bool argOverride) {
  ShortStr label;
  ShortStr value;
  StrSetZ(label, "NumUseStr");
  FindLabel(ConfigBuffer, ConfigLength, label, value);
  int32_t fromFile = StrToNum(value);

  bool hasOverride = argOverride && PlatformArgCount() > 2;
  int32_t fromArg = 0;
  if (hasOverride) {
    fromArg = StrToNum(PlatformArg(3));
  }
  Replacements.NumUseStr = ChooseNumUseStr(fromFile, hasOverride, fromArg);

  for (uint8_t k = 0; k <= Replacements.NumUseStr; ++k) {
    LoadPair(k, "OldText", Replacements.Pairs[k].OldText);
    LoadPair(k, "NewText", Replacements.Pairs[k].NewText);
  }
}

void FindLabel(const uint8_t* window, uint16_t length, const ShortStr& label, ShortStr& value) {
  LabelResult result = LookupLabel(window, length, label, value);
  if (result == LabelResult::kFound) return;
  static HostStr message;
  LabelErrorMessage(result, label, message);
  ErrCode = kStatusLabelError;
  FatalError(message);
}

void PairLabel(const char* stem, uint8_t k, ShortStr& label) {
  ShortStr digits;
  StrSetZ(label, stem);
  IntStr(k, digits);
  StrAppend(label, digits);
}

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

void LoadConfig(bool argOverride) {
  LoadConfigFile();
  LoadReplaceTable(argOverride);
}
