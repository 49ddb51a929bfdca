#include "config/config.h"
#include "end/checkio.h"
#include "end/fatal.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "engine/engine.h"
#include "files/files.h"
#include "io/held.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "io/steps.h"
#include "platform/platform.h"
#include "run/options.h"
#include "run/show_config.h"
#include "run/splitarg.h"

namespace {

constexpr char kSelfCopyText[] = "Can not be copied into itself";

// How this host writes a file argument.
constexpr FileArgForm kArgForm = {
    kHostRules.dirSeparators, static_cast<HostLen>(kHostRules.dirPartLimit),
    static_cast<HostLen>(kHostRules.namePartLimit), static_cast<HostLen>(kHostRules.extPartLimit)};

// The build gives the version (cmake/quendral.cmake).
constexpr char kVersion[] = QUENDRAL_VERSION_TEXT;

// One line on standard output as one statement, abort-on-failure.
void WriteLine(const char* z, RunLocation where) {
  OutZ(z);
  OutLineEnd();
  OutDone();
  IoAbortCheck(where);
}

void WriteBanner() {
  WriteLine("", kLocBanner);
  WriteLine("QUENDRAL - copies a file, replacing literal byte strings", kLocBanner);
  OutZ("  v");
  OutZ(kVersion);
  WriteLine("  byte-exact, block by block, pairs from Quendral.InI", kLocBanner);
}

// The one line that --version asks for, in place of the banner.
[[noreturn]] void WriteVersion() {
  OutZ("quendral ");
  WriteLine(kVersion, kLocBanner);
  EndRun(0);
}

// The short help of a host whose users ask with -h or --help (Linux), in
// its own words; a run without arguments still shows the usage text.
[[noreturn]] void HostHelp() {
  static const char* const kLines[] = {
      "Usage: quendral SOURCE DESTINATION [NUMUSESTR]",
      "       quendral --in-place FILE...",
      "Copies SOURCE to DESTINATION, replacing the literal byte strings of up to ten",
      "pairs of Quendral.InI, and reports each occurrence with its offset in hex.",
      "",
      "  SOURCE       the file to read; a directory name ending in / reads",
      "               standard input",
      "  DESTINATION  the file to write; a relative name is taken from SOURCE's",
      "               directory; a directory name ending in / writes standard output",
      "  NUMUSESTR    0 to 9: the highest pair in use, in place of NumUseStr",
      "  --in-place FILE...  edits each FILE: its new bytes replace it once whole",
      "  --show-config       shows the Quendral.InI a run from here uses and its pairs",
      "  --version           tells the version",
      "  -h, --help          shows this help",
      "",
      "Quendral.InI is looked for in the directories of PATH, then in the current",
      "directory; its lines end in CR LF.",
      "Exit status: 0 copied, 21 no Quendral.InI, 22 a label error, 23 onto itself.",
      "The manual, with every status and message: man quendral",
  };
  for (const char* line : kLines) WriteLine(line, kLocUsage);
  EndRun(0);
}

[[noreturn]] void Usage(uint32_t argCount) {
  WriteLine("", kLocUsage);
  WriteLine("    QUENDRAL.EXE [FileNameSrc] [FileNameDest] [NumINIText]", kLocUsage);
  WriteLine("                  FileNameSrc/Dest : DirStr+FileName+Extension", kLocUsage);
  WriteLine("                  NumINIText : (Number:0-9) (Not obligatory)", kLocUsage);
  WriteLine("", kLocUsage);
  WriteLine("    Example: \"Quendral.ExE Test.Js C:\\Test.Js\"", kLocUsage);
  WriteLine("    Example: \"Quendral.ExE Index.Htm Default.Htm 2\"", kLocUsage);
  WriteLine("", kLocUsage);
  OutZ("QUENDRAL . . .");
  OutDone();
  IoAbortCheck(kLocUsage);
  if (argCount == 1) {
    WriteLine("> Destination file not set", kLocUsage);
    // A run that was given a source but no destination did not do its job.
    EndRun(kStatusDestinationNotSet);
  }
  EndRun(0);
}

// A file argument as its directory part and its name with the extension.
// False for an empty argument, which names no file: not even standard input
// or output, which an argument ending in a directory separator names.
bool SplitArg(const HostView& arg, HostStr& dir, HostStr& file) {
  SplitFileArg(arg, kArgForm, dir, file);
  return arg.len != 0;
}

// An empty argument names no file: the run ends as it does where the file
// is not found (the source: 103, "File not open"; the destination: 3, as
// for a directory that does not exist), with the empty name, after the
// step that would have opened it.
void NamedNothing(HostStr& name, uint16_t code, ReportedStep step) {
  StrClear(name);
  if constexpr (kHostRules.stdErrName != nullptr) LastReported = step;
  NoteIo(code);
}

// Where the block loop goes for this directory part: nowhere for an empty
// one, else the directory that the change just reached, held whole.
void RecordReached(const HostStr& dir, DirMark& reached, RunLocation where) {
  if (dir.len == 0) return;
  IoAbortStep(PlatformMarkDir(reached), where);
}

[[noreturn]] void RefuseSelfCopy() { Refuse(kSelfCopyText, kStatusSelfCopy); }

// Where the host cannot tell whether two files are one, they are taken as
// one: the copy is refused rather than made over what may be its source.
void RefuseUnlessOther(FileIdentity identity) {
  if (identity != FileIdentity::kOther) RefuseSelfCopy();
}

// The same where standard output is one of the two: what its buffer holds
// goes nowhere.
void RefuseOutputUnlessOther(FileIdentity identity) {
  if (identity == FileIdentity::kOther) return;
  OutDiscard();
  RefuseSelfCopy();
}

// Standard error that is a file of the run gets nothing, neither a warning
// nor the error line; where that cannot be told, the run is refused too.
void SilenceErrorsUnlessOther(FileIdentity identity) {
  if (identity == FileIdentity::kOther) return;
  PlatformSilenceStdErr();
  if (identity == FileIdentity::kUnknown) RefuseOutputUnlessOther(identity);
}

// Standard output and standard error against the open file `h`, before
// any byte leaves the buffer: standard output redirected onto it would
// overwrite it from its first byte on.
void CheckStandardOntoOpen(FileHandle h) {
  if (!kHostRules.standardFiles || h == kNoFile) return;
  if (h != kStdErr) SilenceErrorsUnlessOther(PlatformSameOpenFile(kStdErr, h));
  if (h != kStdOut) RefuseOutputUnlessOther(PlatformSameOpenFile(kStdOut, h));
}

// The same against `path`, a file of the run named from the current
// directory, before it is opened; the empty path is standard input.
void CheckStandardOnto(const HostStr& path) {
  if (!kHostRules.standardFiles) return;
  if (path.len == 0) {
    CheckStandardOntoOpen(kStdIn);
    return;
  }
  SilenceErrorsUnlessOther(PlatformSameFile(kStdErr, HostView{0, nullptr}, path));
  RefuseOutputUnlessOther(PlatformSameFile(kStdOut, HostView{0, nullptr}, path));
}

// Where the names of the run cannot be looked up: standard output and
// error that are files (each is then the same open file as itself) are
// taken as files of the run.
void CheckStandardOntoUnknown() {
  if (!kHostRules.standardFiles) return;
  SilenceErrorsUnlessOther(PlatformSameOpenFile(kStdErr, kStdErr));
  if (PlatformSameOpenFile(kStdOut, kStdOut) != FileIdentity::kOther) OutDiscard();
}

// A file argument as the path of a file from the start directory; false
// where it names none (empty: standard input).
bool ArgPath(const HostView& arg, HostStr& path) {
  static HostStr file;
  if (!SplitArg(arg, path, file)) return false;
  if (file.len == 0) StrClear(path);  // no name: standard input
  StrAppend(path, file);
  return true;
}

// The files of a copy, by name, as the run will reach them: the source
// (argument 1) from the start directory `startDir`, the destination
// (argument 2) from the source's directory. A source directory that does
// not exist reaches no destination either; the run ends there. The
// arguments are asked for one at a time: a view of one lasts until the next
// is asked for.
void CheckStandardOntoCopy(const DirMark& startDir) {
  if (!kHostRules.standardFiles) return;
  static HostStr path;
  if (ArgPath(PlatformArg(1), path)) {
    NameSource(path);
    CheckStandardOnto(path);
  }
  static HostStr dest;
  static HostStr name;
  if (!SplitArg(PlatformArg(2), dest, name) || name.len == 0) return;
  StrAppend(dest, name);
  SplitArg(PlatformArg(1), path, name);
  if (ChangeDir(path) == 0) CheckStandardOnto(dest);
  IoAbortStep(PlatformReturnToDir(startDir), kLocBackToStart);
}

// The destination `dest` is open, its bytes untouched. It must be neither
// the open `source` nor standard output (whose report lines would be mixed
// into the copy); only then is it cut to length 0. A file the open created
// is new, neither of them, and has nothing to cut.
void CutDestination(FileHandle source, FileHandle dest, bool created) {
  if (dest == kNoFile || created) return;  // no file: the first write ends the run
  RefuseUnlessOther(PlatformSameOpenFile(source, dest));
  CheckStandardOntoOpen(dest);
  NoteIo(PlatformCutToEmpty(dest));
  CheckIo();
}

void WriteNumUseStrLine() {
  OutZ("    > NumUseStr Value: ");
  OutByte(static_cast<uint8_t>('0' + Replacements.NumUseStr));
  OutLineEnd();
  OutDone();
  IoAbortCheck(kLocNumUseStrLine);
}

void AllocBuffers() {
  if (!PlatformAllocBlock(SourceBuffer)) RuntimeErrorExit(kRuntimeNoMemory, kLocAllocBuffers);
  if (!PlatformAllocBlock(OutputBuffer)) RuntimeErrorExit(kRuntimeNoMemory, kLocAllocBuffers);
}

// One file of an edit in place, the argument `whole`, named from the start
// directory `startDir`: read as the source, its new bytes go to a new file
// beside it, which takes its place only once whole. Whatever ends the run
// before that leaves the file as it was.
void EditInPlace(const HostView& whole, const DirMark& startDir) {
  IoAbortStep(PlatformReturnToDir(startDir), kLocBackToStart);
  NameEditedFile(whole);
  static HostStr file;
  bool named = SplitArg(whole, SrcDir, file);
  // A directory part alone names standard input: no file to replace.
  if (!named || file.len == 0) Refuse("Not a regular file ", whole, kIoAccessDenied);
  uint16_t code = 0;
  switch (OpenInPlace(whole, file, code)) {
    case InPlaceFit::kNoDirectory:  // as a change into a directory that is not there
      IoAbortStep(code, kLocToSrcDir);
      break;
    case InPlaceFit::kMissing:
      CheckIo();
      break;
    case InPlaceFit::kNotRegular:
      Refuse("Not a regular file ", whole, kIoAccessDenied);
    case InPlaceFit::kOtherNames:
      // A rename would part its names: the other names would keep the old
      // bytes.
      Refuse("File has other names ", whole, kIoAccessDenied);
    case InPlaceFit::kUnknown:
      Refuse("File cannot be examined ", whole, kIoAccessDenied);
    case InPlaceFit::kForeignLink:
      // Another user's link could aim the edit at a file of the caller's.
      Refuse("Link of another user not followed ", whole, kIoAccessDenied);
    case InPlaceFit::kFit:
      break;
  }
  CheckStandardOntoOpen(SourceFile);
  if (OpenedSize > static_cast<uint32_t>(kLargestSource)) {
    Refuse(kTooLargeText, ViewOf(SrcName), kStatusTooLarge);
  }
  StrAssign(DestName, file, kFileNameCap);
  NoteIo(OnFile(SourceFile, [](FileHandle h) { return PlatformCreateBeside(h, DestFile); }));
  CheckIo();
  BeginBlocks(SourceFile, DestFile);
  ReplaceBlocks();
  EndBlocks();
  // Closed first: Windows replaces no file that is open.
  IoAbortStep(OnFile(SourceFile, PlatformClose), kLocCloseSource);
  SourceFile = kNoFile;
  bool changed = false;
  IoAbortStep(OnFile(DestFile, [&](FileHandle h) { return PlatformReplaceWith(h, changed); }),
              kLocInPlaceReplace);
  // Changed by another while it was edited: that change is kept, and this
  // edit is not made.
  if (changed) Refuse("File changed during the edit ", whole, kIoAccessDenied);
  DestFile = kNoFile;
}

// The option and the files after it (arguments 2 to `argCount`): each
// edited in place with the pairs of the one Quendral.InI found from the
// start directory `startDir`, one after the other;
// the banner and the NumUseStr line come once. A failure ends the run: the
// files before it stay edited, the one it met and those after it untouched.
// Once the last file is in place the run has done its work and ends with
// no further step: Ctrl-C then cannot make it look failed.
[[noreturn]] void RunInPlace(uint32_t argCount, const DirMark& startDir) {
  if (argCount < 2) Refuse("No file to edit in place", kStatusDestinationNotSet);
  LoadConfig(false);
  IoAbortStep(PlatformReturnToDir(startDir), kLocBackToStart);
  WriteNumUseStrLine();
  AllocBuffers();
  // The block loop reads and writes through the open files, from the start
  // directory.
  IoAbortStep(PlatformMarkDir(SrcDirReached), kLocToSrcDir);
  IoAbortStep(PlatformMarkDir(DestDirReached), kLocToSrcDir);
  for (uint32_t n = 2; n <= argCount; ++n) EditInPlace(PlatformArg(n), startDir);
  PlatformFreeBlock(SourceBuffer);
  PlatformFreeBlock(OutputBuffer);
  EndRun(0);
}

bool AsksInPlace(uint32_t argCount) {
  if (kHostRules.inPlaceOption == nullptr || argCount < 1) return false;
  return StrEqualZ(PlatformArg(1), kHostRules.inPlaceOption);
}

// Banner, command line, configuration, source and destination, buffers.
void SetupRun() {
  uint32_t argCount = PlatformArgCount();
  OneArg asked = OneArg::kSource;
  if (argCount == 1) {
    asked = ClassifyOneArg(PlatformArg(1), kHostRules.gnuOptions);
  }
  // Only a host with the GNU options asks for these (the DOS program then
  // holds none of their code).
  if (kHostRules.gnuOptions && asked == OneArg::kVersion) WriteVersion();
  if (kHostRules.gnuOptions && asked == OneArg::kHostHelp) HostHelp();
  if (kHostRules.gnuOptions && asked == OneArg::kShowConfig) {
    if (PlatformMarkDir(StartDir) != 0) Refuse("Start directory not found", kIoPathNotFound);
    LoadConfigFile();
    ShowConfig(SrcName, ConfigBuffer, ConfigLength);
  }
  WriteBanner();
  uint16_t startCode = PlatformMarkDir(StartDir);
  // Asking for help is a run without arguments.
  if (asked == OneArg::kHelp) Usage(0);
  bool inPlace = AsksInPlace(argCount);
  if (argCount < 2 && !inPlace) Usage(argCount);
  // Before any failure can end the run, and so before the buffer is first
  // written out. With the start directory gone, the names cannot be
  // looked up: standard output or error that is a file may be one of them.
  if (startCode != 0) {
    CheckStandardOntoUnknown();
  } else if (inPlace) {
    static HostStr path;
    for (uint32_t n = 2; n <= argCount; ++n) {
      if (!ArgPath(PlatformArg(n), path)) continue;
      NameEditedFile(PlatformArg(n));
      CheckStandardOnto(path);
    }
  } else {
    CheckStandardOntoCopy(StartDir);
  }
  // Removed while the caller stood in it: no directory to return to, and
  // the status of a path that does not exist.
  if (startCode != 0) Refuse("Start directory not found", kIoPathNotFound);
  if (inPlace) RunInPlace(argCount, StartDir);

  LoadConfig();
  IoAbortStep(PlatformReturnToDir(StartDir), kLocBackToStart);

  WriteNumUseStrLine();

  // The names are kept here, not on the stack: on Windows each is as large
  // as a long path.
  static HostStr srcFile;
  bool srcNamed = SplitArg(PlatformArg(1), SrcDir, srcFile);
  IoAbortStep(ChangeDir(SrcDir), kLocToSrcDir);
  RecordReached(SrcDir, SrcDirReached, kLocToSrcDir);
  if (srcNamed) {
    OpenForRead(srcFile);
  } else {
    NamedNothing(SrcName, kIoFileNotOpen, ReportedStep::kOpen);
  }
  CheckIo();
  CheckStandardOntoOpen(SourceFile);
  if (OpenedSize > static_cast<uint32_t>(kLargestSource))
    Refuse(kTooLargeText, ViewOf(SrcName), kStatusTooLarge);

  static HostStr destFile;
  bool destNamed = SplitArg(PlatformArg(2), DestDir, destFile);
  if (StrEqual(SrcDir, DestDir) && StrEqual(SrcName, destFile)) RefuseSelfCopy();
  // The same file under another spelling: letter case, another form of the
  // directory, a link; refused before anything is created. The open
  // destination is asked again below, before it is cut.
  if (destFile.len != 0) {
    static HostStr destPath;
    StrAssign(destPath, DestDir);
    StrAppend(destPath, destFile);
    RefuseUnlessOther(PlatformSameFile(SourceFile, ViewOf(SrcName), destPath));
  }

  IoAbortStep(ChangeDir(DestDir), kLocToDestDir);
  RecordReached(DestDir, DestDirReached, kLocToDestDir);
  bool created = false;
  if (destNamed) {
    created = OpenForWrite(destFile);
  } else {
    NamedNothing(DestName, kIoPathNotFound, ReportedStep::kCreate);
  }
  CheckIo();
  CutDestination(SourceFile, DestFile, created);
  AllocBuffers();
}

// Back to the start directory, buffers released, both files closed.
void FinishRun() {
  IoAbortStep(PlatformReturnToDir(StartDir), kLocFinishToStart);
  PlatformFreeBlock(SourceBuffer);
  PlatformFreeBlock(OutputBuffer);
  IoAbortStep(OnFile(SourceFile, PlatformClose), kLocCloseSource);
  IoAbortStep(OnFile(DestFile, PlatformClose), kLocCloseDest);
}

}  // namespace

// Run control: the spine of every run.
void RunQuendral() {
  SetupRun();
  // The run ends with the copy: its line of what it left comes after the
  // report.
  BeginBlocks(SourceFile, DestFile);
  ReplaceBlocks(CrossingsLine::kAtEnd);
  EndBlocks();
  FinishRun();
  EndRun(0);
}
