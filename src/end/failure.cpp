#include "end/failure.h"

#include "common/digits.h"
#include "end/messages.h"
#include "end/statuses.h"
#include "files/files.h"
#include "io/locations.h"

namespace {

// The name a step is done to.
enum class Named : uint8_t {
  kNone,
  kStdOut,   // standard output
  kSource,   // the file read: the configuration file while it is read, then the source
  kDest,     // the destination
  kSrcDir,   // the source's directory part, taken from the current directory
  kDestDir,  // the destination's, taken from the current directory (the source's)
};

// What the step of each location of the run-time error line does, and to
// which name.
struct StepRow {
  RunLocation where;
  const char* doing;
  Named name;
};

constexpr StepRow kSteps[] = {
    {kLocBanner, "writing", Named::kStdOut},
    {kLocUsage, "writing", Named::kStdOut},
    {kLocBackToStart, "returning to the start directory", Named::kNone},
    {kLocNumUseStrLine, "writing", Named::kStdOut},
    {kLocToSrcDir, "changing to the directory", Named::kSrcDir},
    {kLocToDestDir, "changing to the directory", Named::kDestDir},
    {kLocAllocBuffers, "allocating the block buffers", Named::kNone},
    {kLocFinishToStart, "returning to the start directory", Named::kNone},
    {kLocCloseSource, "closing", Named::kSource},
    {kLocCloseDest, "closing", Named::kDest},
    {kLocInPlaceReplace, "replacing", Named::kSource},
    {kLocBlockToSrcDir, "returning to the directory of", Named::kSource},
    {kLocBlockRead, "reading", Named::kSource},
    {kLocBlockShortRead, "reading", Named::kSource},
    {kLocBlockToDestDir, "returning to the directory of", Named::kDest},
    {kLocBlockWrite, "writing", Named::kDest},
    {kLocNotFoundLine, "writing", Named::kStdOut},
    {kLocReportLine, "writing", Named::kStdOut},
    {kLocConfigRead, "reading", Named::kSource},
    {kLocConfigClose, "closing", Named::kSource},
    {kLocFinalWrite, "writing", Named::kStdOut},
};

// The reasons of the codes that only the system gives.
struct ReasonRow {
  uint16_t code;
  const char* why;
};

constexpr ReasonRow kOwnReasons[] = {
    {kIoShortRead, "It ended before its size: it shrank while it was read"},
    {kRuntimeNoMemory, "Not enough memory"},
};

// What the error line says, where it was set.
const HostStr* Message = nullptr;
const char* Refusal = nullptr;

// The line, kept here until the run ends; and a full name being made.
HostStr Line;
HostStr Full;

// An edit in place names the files it edits after the option.
bool InPlace() {
  return kHostRules.inPlaceOption != nullptr && PlatformArgCount() >= 1 &&
         StrEqualZ(PlatformArg(1), kHostRules.inPlaceOption);
}

void Append(const char* z) { StrAppendZ(Line, z); }

// Appends `text` without the blanks at its end (a message's, before the
// name it names).
void AppendTrimmed(const char* text) {
  HostLen n = 0;
  while (text[n] != '\0') ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  for (HostLen i = 0; i < n; ++i) StrAppendByte(Line, static_cast<uint8_t>(text[i]));
}

// The full name of `path`, taken from the current directory.
void AppendFullName(const HostStr& path) {
  PlatformFullName(path, Full);
  StrAppend(Line, Full);
}

// " " and the name: an empty full name is the standard stream.
void AppendName(Named name) {
  if (name == Named::kNone) return;
  Append(" ");
  switch (name) {
    case Named::kStdOut:
      Append("standard output");
      break;
    case Named::kSource:
      if (SrcFullName.len == 0) {
        Append("standard input");
      } else {
        StrAppend(Line, SrcFullName);
      }
      break;
    case Named::kDest:
      if (DestFullName.len == 0) {
        Append("standard output");
      } else {
        // An edit writes a new file, which the user knows by the file it is
        // to replace.
        if (InPlace()) Append("the new file for ");
        StrAppend(Line, DestFullName);
      }
      break;
    case Named::kSrcDir:
      AppendFullName(SrcDir);
      break;
    case Named::kDestDir:
      AppendFullName(DestDir);
      break;
    case Named::kNone:
      break;
  }
}

// ": " and why the step that gave `code` failed: the host's words where a
// call of the host gave it; else the system's own; else the code's message
// (its name apart), or the code itself.
void AppendReason(uint16_t code) {
  Append(": ");
  if (PlatformFailureReason(code, Line)) return;
  for (const ReasonRow& row : kOwnReasons) {
    if (row.code == code) {
      Append(row.why);
      return;
    }
  }
  static HostStr none;
  static HostStr message;
  if (IoMessage(code, none, none, message)) {
    while (message.len > 0 && message.bytes[message.len - 1] == ' ') --message.len;
    StrAppend(Line, message);
    return;
  }
  uint8_t digits[10];
  uint8_t n = DecimalDigits(code, 1, digits);
  Append("I/O result ");
  for (uint8_t i = 0; i < n; ++i) StrAppendByte(Line, digits[i]);
}

// What a step that CheckIo follows was doing, and why it failed.
void AppendReported(uint16_t code) {
  // After the file to edit opened, the next reported step is the new file
  // beside it.
  bool create = LastReported == ReportedStep::kCreate || (InPlace() && SourceFile != kNoFile);
  // An empty argument names no file; the standard streams never fail to
  // open.
  if (create ? DestName.len == 0 : SrcName.len == 0) {
    Append(create ? "creating the destination" : "opening the source");
    Append(": An empty argument names no file");
    return;
  }
  Append(create ? "creating" : "opening");
  AppendName(create ? Named::kDest : Named::kSource);
  // A failed open is followed by the size query's 103: the open's own code
  // is the one the host gave.
  AppendReason(create || OpenCode == 0 ? code : OpenCode);
}

// What the run was doing when it refused to go on with `status`, and the
// refusal's own text as the reason.
void AppendRefused(uint8_t status) {
  bool inPlace = InPlace();
  switch (status) {
    case kIoPathNotFound:  // the start directory is gone
      Append("finding the start directory");
      AppendReason(status);
      return;
    case kStatusDestinationNotSet:
      Append("editing in place: No file given");
      return;
    case kStatusTooLarge:
      Append("reading");
      break;
    default:
      Append(inPlace ? "editing in place" : "copying");
      break;
  }
  AppendName(Named::kSource);
  Append(": ");
  AppendTrimmed(Refusal);
}

}  // namespace

void NoteErrorMessage(const HostStr& message) { Message = &message; }

void NoteRefusal(const char* text) { Refusal = text; }

void SetFailureLine(uint8_t status, bool hasLocation, RunLocation where) {
  StrSetZ(Line, kHostRules.stdErrName);
  Append(": ");
  if (hasLocation) {
    for (const StepRow& row : kSteps) {
      if (row.where != where) continue;
      Append(row.doing);
      AppendName(row.name);
      break;
    }
    AppendReason(status);
  } else if (status == kStatusBreak) {
    Append("interrupted by ");
    PlatformBreakName(Line);
  } else if (Refusal != nullptr) {
    AppendRefused(status);
  } else if (Message != nullptr && status == kStatusLabelError) {
    Append("reading");
    AppendName(Named::kSource);
    Append(": ");
    StrAppend(Line, *Message);
  } else if (Message != nullptr) {
    AppendReported(ErrCode);
  } else if (status == kStatusDestinationNotSet) {
    // Only a source was given; the run has not left the start directory.
    static HostStr source;
    StrAssign(source, PlatformArg(1));
    Append("copying ");
    AppendFullName(source);
    Append(": No destination given");
  } else if (status == kStatusConfigMissing) {
    // The search ends in the start directory.
    static HostStr here;
    StrSetZ(here, ".");
    Append("looking for Quendral.InI along PATH and in ");
    AppendFullName(here);
    Append(": Not found");
  } else {
    return;
  }
  PlatformSetFailureLine(Line);
}
