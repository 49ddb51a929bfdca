#include "config/config.h"
#include "end/checkio.h"
#include "end/fatal.h"
#include "end/locations.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "engine/engine.h"
#include "files/files.h"
#include "io/stdout.h"
#include "platform/platform.h"
#include "run/options.h"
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
      "  --show-config       tells which Quendral.InI a run from here uses",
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

// Argument n as its directory part and its name with the extension. False
// for an empty argument, which names no file: not even standard input or
// output, which an argument ending in a directory separator names.
bool SplitArg(uint32_t n, HostStr& dir, HostStr& file) {
  HostView arg = PlatformArg(n);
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

// Standard output redirected onto the source itself (argument n) would
// overwrite it from its first byte on. Asked before any byte reaches
// standard output; the banner still in the buffer is dropped, and the
// reason goes to the screen.
void RefuseOutputOntoSource(uint32_t n) {
  static HostStr srcPath;
  static HostStr srcFile;
  if (!SplitArg(n, srcPath, srcFile)) return;  // no source at all
  StrAppend(srcPath, srcFile);
  if (srcFile.len == 0) StrClear(srcPath);  // no name: standard input
  NameSource(srcPath);
  RefuseOutputUnlessOther(PlatformSameFile(kStdOut, HostView{0, nullptr}, srcPath));
}

// The destination is open, its bytes untouched. It must be neither the open
// source nor standard output (whose report lines would be mixed into the
// copy); only then is it cut to length 0. A file the open created is new,
// and neither of them.
void CutDestination(bool created) {
  if (DestFile == kNoFile) return;  // a create without a message: the first write ends the run
  if (!created) {
    RefuseUnlessOther(PlatformSameOpenFile(SourceFile, DestFile));
    if (DestFile != kStdOut) RefuseOutputUnlessOther(PlatformSameOpenFile(kStdOut, DestFile));
  }
  NoteIo(PlatformCutToEmpty(DestFile));
  CheckIo();
}

// Asked again of the open source: its name may have reached another file.
void RefuseOutputOntoOpenSource() {
  if (SourceFile != kNoFile) RefuseOutputUnlessOther(PlatformSameOpenFile(kStdOut, SourceFile));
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

// One file of an edit in place (argument n), named from the start
// directory: read as the source, its new bytes go to a new file beside it,
// which takes its place only once whole. Whatever ends the run before
// that leaves the file as it was.
void EditInPlace(uint32_t n) {
  IoAbortStep(PlatformReturnToDir(StartDir), kLocBackToStart);
  NameEditedFile(PlatformArg(n));
  static HostStr file;
  bool named = SplitArg(n, SrcDir, file);
  IoAbortStep(PlatformChangeDir(SrcDir), kLocToSrcDir);
  // The block loop reads and writes in this directory, whatever the file
  // before it left marked.
  IoAbortStep(PlatformMarkDir(SrcDirReached), kLocToSrcDir);
  IoAbortStep(PlatformMarkDir(DestDirReached), kLocToSrcDir);
  HostView whole = PlatformArg(n);
  // A directory part alone names standard input: no file to replace.
  if (!named || file.len == 0) Refuse("Not a regular file ", whole, kIoAccessDenied);
  switch (PlatformInPlaceFit(file)) {
    case InPlaceFit::kNotRegular:
      Refuse("Not a regular file ", whole, kIoAccessDenied);
    case InPlaceFit::kOtherNames:
      // A rename would part its names: the other names would keep the old
      // bytes.
      Refuse("File has other names ", whole, kIoAccessDenied);
    case InPlaceFit::kUnknown:
      Refuse("File cannot be examined ", whole, kIoAccessDenied);
    case InPlaceFit::kMissing:  // the open says so
    case InPlaceFit::kFit:
      break;
  }
  OpenForRead(file, true);
  CheckIo();
  RefuseOutputOntoOpenSource();
  if (OpenedSize > static_cast<uint32_t>(kLargestSource)) {
    Refuse(kTooLargeText, ViewOf(SrcName), kStatusTooLarge);
  }
  StrAssign(DestName, file, kFileNameCap);
  NoteIo(PlatformCreateBeside(SourceFile, file, DestFile));
  CheckIo();
  ReplaceBlocks();
  // Closed first: Windows replaces no file that is open.
  IoAbortStep(PlatformClose(SourceFile), kLocCloseSource);
  SourceFile = kNoFile;
  IoAbortStep(PlatformReplaceWith(DestFile), kLocInPlaceReplace);
  DestFile = kNoFile;
}

// The option and the files after it: each edited in place with the pairs of
// the one Quendral.InI found from the start directory, one after the other;
// the banner and the NumUseStr line come once. A failure ends the run: the
// files before it stay edited, the one it met and those after it untouched.
[[noreturn]] void RunInPlace(uint32_t argCount) {
  if (argCount < 2) Refuse("No file to edit in place", kStatusDestinationNotSet);
  for (uint32_t n = 2; n <= argCount; ++n) RefuseOutputOntoSource(n);
  LoadConfig(false);
  IoAbortStep(PlatformReturnToDir(StartDir), kLocBackToStart);
  WriteNumUseStrLine();
  AllocBuffers();
  for (uint32_t n = 2; n <= argCount; ++n) EditInPlace(n);
  IoAbortStep(PlatformReturnToDir(StartDir), kLocFinishToStart);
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
  if (asked == OneArg::kVersion) WriteVersion();
  if (asked == OneArg::kHostHelp) HostHelp();
  if (asked == OneArg::kShowConfig) {
    if (PlatformMarkDir(StartDir) != 0) Refuse("Start directory not found", kIoPathNotFound);
    ShowConfig();
  }
  WriteBanner();
  uint16_t startCode = PlatformMarkDir(StartDir);
  // Asking for help is a run without arguments.
  if (asked == OneArg::kHelp) Usage(0);
  bool inPlace = AsksInPlace(argCount);
  if (argCount < 2 && !inPlace) Usage(argCount);
  // Removed while the caller stood in it: no directory to return to, and
  // the status of a path that does not exist.
  if (startCode != 0) Refuse("Start directory not found", kIoPathNotFound);
  if (inPlace) RunInPlace(argCount);
  RefuseOutputOntoSource(1);

  LoadConfig();
  IoAbortStep(PlatformReturnToDir(StartDir), kLocBackToStart);

  WriteNumUseStrLine();

  // The names are kept here, not on the stack: on Windows each is as large
  // as a long path.
  static HostStr srcFile;
  bool srcNamed = SplitArg(1, SrcDir, srcFile);
  IoAbortStep(PlatformChangeDir(SrcDir), kLocToSrcDir);
  RecordReached(SrcDir, SrcDirReached, kLocToSrcDir);
  if (srcNamed) {
    OpenForRead(srcFile);
  } else {
    NamedNothing(SrcName, kIoFileNotOpen, ReportedStep::kOpen);
  }
  CheckIo();
  RefuseOutputOntoOpenSource();
  if (OpenedSize > static_cast<uint32_t>(kLargestSource))
    Refuse(kTooLargeText, ViewOf(SrcName), kStatusTooLarge);

  static HostStr destFile;
  bool destNamed = SplitArg(2, DestDir, destFile);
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

  IoAbortStep(PlatformChangeDir(DestDir), kLocToDestDir);
  RecordReached(DestDir, DestDirReached, kLocToDestDir);
  bool created = false;
  if (destNamed) {
    created = OpenForWrite(destFile);
  } else {
    NamedNothing(DestName, kIoPathNotFound, ReportedStep::kCreate);
  }
  CheckIo();
  CutDestination(created);
  AllocBuffers();
}

// Back to the start directory, buffers released, both files closed.
void FinishRun() {
  IoAbortStep(PlatformReturnToDir(StartDir), kLocFinishToStart);
  PlatformFreeBlock(SourceBuffer);
  PlatformFreeBlock(OutputBuffer);
  IoAbortStep(PlatformClose(SourceFile), kLocCloseSource);
  IoAbortStep(PlatformClose(DestFile), kLocCloseDest);
}

}  // namespace

// Run control: the spine of every run.
void RunQuendral() {
  SetupRun();
  // The run ends with the copy: its line of what it left comes after the
  // report.
  ReplaceBlocks(CrossingsLine::kAtEnd);
  FinishRun();
  EndRun(0);
}
