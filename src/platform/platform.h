// What the system needs of the machine it runs on, and what each port must
// provide. This file holds the contract and no code: platform/posix/ gives
// these services on a POSIX host, platform/dos/ on DOS, platform/win/ on a
// Windows console, and each program links exactly one of them. Nothing
// outside platform/ calls the operating system.
//
// Every operation that can fail returns the system's own I/O result code
// (0 for success), one of the kIo codes below. The caller stores a non-zero
// code as pending (NoteIo in io/pending.h); the port maps its own
// failures onto these codes. A short transfer is no failure: block reads and
// writes return the count they moved, and the caller decides what a short
// count means.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The I/O result codes that a port gives, DOS's own numbers: those its
// host's failures map onto. (The codes that only the system gives, and the
// exit statuses that are no code, are in end/statuses.h.)
constexpr uint16_t kIoBadFunction = 1;
constexpr uint16_t kIoFileNotFound = 2;
constexpr uint16_t kIoPathNotFound = 3;  // also a name the host refuses as too long
constexpr uint16_t kIoTooManyFiles = 4;
constexpr uint16_t kIoAccessDenied = 5;
constexpr uint16_t kIoBadHandle = 6;
constexpr uint16_t kIoBadAccessCode = 12;
constexpr uint16_t kIoBadDrive = 15;     // the drive cannot be made current
constexpr uint16_t kIoShortWrite = 101;  // a write stored fewer bytes: a full disk
constexpr uint16_t kIoFileNotOpen = 103;
// Device failures: 150 plus the critical-error code, up to 162.
constexpr uint16_t kIoCriticalBase = 150;
constexpr uint16_t kIoWriteProtected = 150;
constexpr uint16_t kIoBadRequestLength = 151;
constexpr uint16_t kIoDriveNotReady = 152;
constexpr uint16_t kIoCrcError = 154;
constexpr uint16_t kIoSeekError = 156;
constexpr uint16_t kIoUnknownMedia = 157;
constexpr uint16_t kIoSectorNotFound = 158;
constexpr uint16_t kIoOutOfPaper = 159;
constexpr uint16_t kIoDeviceWriteFault = 160;
constexpr uint16_t kIoDeviceReadFault = 161;
constexpr uint16_t kIoGeneralFailure = 162;

// What a port was doing when the host failed: its error table maps some
// host errors by it (a missing name is a missing file when opening, a
// missing path when changing directory or creating).
enum class HostOp : uint8_t { kDir, kOpen, kCreate, kRead, kWrite, kOther };

// A device's I/O error as DOS's critical errors name it, by what failed: a
// write fault, a read fault, or a hardware failure.
constexpr uint16_t DeviceFault(HostOp op) {
  return op == HostOp::kWrite  ? kIoDeviceWriteFault
         : op == HostOp::kRead ? kIoDeviceReadFault
                               : kIoGeneralFailure;
}

#include "common/shortstr.h"

// How a host writes what the system reads of it: the port's policy, apart
// from its types. Each port defines kHostRules in platform_port.h.
struct HostRules {
  const char* dirSeparators;   // the bytes that end a file argument's directory part
  uint32_t dirPartLimit;       // the longest directory part kept of one
  uint32_t namePartLimit;      // the longest name part kept
  uint32_t extPartLimit;       // the longest extension kept, its full stop included
  const char* pathSeparators;  // the bytes between PATH entries
  bool pathQuotes;             // an entry in double quotes is taken without them
  bool gnuOptions;             // -h, --help and --version, as the only argument
  const char* inPlaceOption;   // the first argument that edits the files after it in place;
                               // nullptr where the host offers no such edit (DOS)
  bool standardFiles;          // the port tells whether standard output and error are files
                               // of the run (PlatformSameFile); DOS cannot
  const char* stdErrName;      // the program's name before the lines the run writes to
                               // standard error of its own (see "Lines of standard error"
                               // below); nullptr where the screen is no stream (DOS): no such
                               // lines, and none of their code
};

// The port's own small types: BlockBuf (a handle on a 65521-byte block
// buffer), its byte access, DirMark (a directory held whole, see below), and
// the port's constants. Found on the include
// path of the chosen port folder.
#include "platform_port.h"

// A file of the run as the port numbers it: 0, 1 and 2 are standard input,
// output and error, the run's own files follow. It is the host's own handle
// only where that is a small number (DOS, POSIX); a port whose handles are
// wider (Windows) keeps a table of them and gives out its slots.
using FileHandle = int16_t;
constexpr FileHandle kNoFile = -1;
constexpr FileHandle kStdIn = 0;

// Two rules the core keeps for every port, so that no port repeats them:
// - The name of a file to open, to create or to compare with
//   (PlatformOpenRead, PlatformCreate, PlatformSameFile's `otherPath`) is
//   never empty: the empty name is a standard handle (standard input to
//   open or to compare with, standard output to create), which the core
//   takes itself (files/files.cpp, run/run.cpp).
// - A file that did not open (kNoFile) is never handed to a service that
//   sizes, reads, writes, cuts, closes or replaces it: such a call gives
//   103 without the port (OnFile, files/files.h). Nor is one asked about:
//   PlatformIsStream, the identity queries (PlatformSameFile,
//   PlatformSameOpenFile) and PlatformCreate's `like` get open files only.
// - A change of directory to the empty path, which changes nothing, is no
//   call of the port (ChangeDir, files/files.h).

// --- Provided by the system, called by the port -----------------------------

// The whole run, from the first step to EndRun. The port's entry calls it
// after PlatformStart; it does not return.
[[noreturn]] void RunQuendral();

// Ctrl-C or Ctrl-Break was seen during one of the run's service calls. Ends
// the run and does not return. A port that learns of Ctrl-C on a thread of
// its own calls it from the run's thread, or from its own thread only while
// the run's thread is held inside a call of the host that does not return.
[[noreturn]] void BreakHandler();

// --- Start and end -----------------------------------------------------------

// Before the system's first step: saves what it takes over, installs the
// device-failure and Ctrl-C handlers, and determines once whether standard
// output is a character device.
void PlatformStart();
// Ends the process with `status` as its exit code; open files are closed by
// the end of the process. Writes out the error line where the port holds it
// until now (a host without a PC text screen, on standard error), then gives
// back everything PlatformStart took over as its very last step: nothing is
// written once neither handler is in force.
[[noreturn]] void PlatformExit(uint8_t status);

// --- Command line and environment ------------------------------------------

// A host string (HostStr, from the port) holds a name, a path or a message
// made of them. Its capacity is the port's: 255 bytes on DOS, which holds no
// more; on POSIX a directory part and a name as long as the host takes in a
// call, joined; on Windows a long path whole. Arguments and environment
// values, which may be longer, are lent by the port (HostView) and read
// where the host keeps them. Its length type is HostLen.
using HostLen = StrLen<HostStr>;
constexpr HostLen kHostStrCap = StrCap<HostStr>();
// A host string that the port lends (an argument, an environment value),
// read where it is kept instead of copied.
using HostView = ByteView<HostLen>;

// The arguments as the host splits them. DOS: the runs of bytes above 32 of
// the command tail, nothing quotes. POSIX: each argv element, byte for byte,
// an empty one included. Windows: the command line split by the rules of
// the Microsoft C run time. Argument n (1-based) beyond the count is empty.
// The view stays valid until the next call (POSIX lends argv itself, for
// the whole run).
uint32_t PlatformArgCount();
HostView PlatformArg(uint32_t n);
// The value of the first environment entry whose bytes begin with `name` and
// "=", whole (cut to 255 bytes on DOS); empty when there is none. The letter
// case of names is the host's rule: exact on DOS and POSIX, ignored on
// Windows (which spells the variable "Path"). The view stays valid until
// the next call.
HostView PlatformGetEnv(const char* name);

// --- Directories -------------------------------------------------------------

// A DirMark holds one directory whole, however deep: the run returns to the
// start directory and to the directories setup reached through it. A
// DirMark that was never set stands for no directory.
//
// Sets `mark` to the current directory. 3 when the current directory no
// longer exists (removed while the run's caller stood in it).
uint16_t PlatformMarkDir(DirMark& mark);
// Makes the directory of `mark` current again, its drive included; a mark
// that was never set changes nothing. 3 when that directory is gone.
uint16_t PlatformReturnToDir(const DirMark& mark);
// A path that is not empty (an empty one changes nothing, and the core asks
// no port to make that change: ChangeDir, files/files.h). On a host with
// drives (DOS, Windows), when the second byte is ":", the drive named by the first byte (either
// case) is made current first, giving 15 when that fails; a path of only the letter and the colon
// stops there. Otherwise the whole path (on DOS at most its first 127 bytes), trailing separator
// included, becomes the current directory; a missing directory gives 3, and so does a path the host
// refuses as too long. A host without drives (POSIX) takes every path whole.
uint16_t PlatformChangeDir(const HostStr& path);

// --- Files -------------------------------------------------------------------

// Opens an existing file read-only, by a name taken from the current
// directory. A directory does not open. With `fileOnly`, only a regular
// file opens, and nothing waits: a FIFO, a device or a directory gives 5. A
// name the host refuses as too long gives 3. After a failure `h` is kNoFile.
uint16_t PlatformOpenRead(const HostStr& name, bool fileOnly, FileHandle& h);
// Opens `name` for writing, creating it where it does not exist, with its
// bytes untouched: the run first makes sure that it is neither the source
// nor standard output (PlatformSameOpenFile), then cuts it to length 0
// (PlatformCutToEmpty). A file this call creates takes the permission bits
// of `like` where that is a regular file (never more open than the file it
// copies, the host's mask still applied), and the host's default for a new
// file otherwise; an existing one keeps its own. `created` tells whether
// this call made the file, which then is no file the run had open. A name
// that is a symbolic link to nothing gives 5: no name the user did not give
// is created. A name the host refuses as too long gives 3. After a failure
// `h` is kNoFile. DOS: the create cuts the file at once (3Ch); DOS has no
// links, so the check by name before it (PlatformSameFile) is its identity
// check.
uint16_t PlatformCreate(const HostStr& name, FileHandle like, FileHandle& h, bool& created);
// Cuts the destination opened by PlatformCreate to length 0; a device, a
// pipe and the standard handles are written as they stand.
uint16_t PlatformCutToEmpty(FileHandle h);
// The bytes from the current position to the end, 0xFFFFFFFF for anything
// larger; the position does not change. 0 for a stream, and for a file
// whose size the host does not know (a file of /proc says 0): such a file is
// a stream (PlatformIsStream).
uint16_t PlatformFileSize(FileHandle h, uint32_t& size);
// Whether `h` is a stream with no size of its own (a pipe, a FIFO, a
// terminal, a character device, a file whose size query says 0): it is read
// until a read delivers nothing.
bool PlatformIsStream(FileHandle h);
// Reads up to `count` bytes into offset 0 of `buf`. A count of 0 makes no
// call.
uint16_t PlatformReadBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& got);
// The same into the system's own memory.
uint16_t PlatformReadNear(FileHandle h, uint8_t* buf, uint16_t count, uint16_t& got);
// Writes `count` bytes from offset 0 of `buf`. A count of 0 makes no call
// and leaves the file unchanged. A full disk is a short count, not a code.
uint16_t PlatformWriteBlock(FileHandle h, BlockBuf buf, uint16_t count, uint16_t& put);
// The same from the system's own memory.
uint16_t PlatformWriteNear(FileHandle h, const uint8_t* buf, uint16_t count, uint16_t& put);
// Closes a file; the standard handles stay open.
uint16_t PlatformClose(FileHandle h);

// --- The block loop's requests ------------------------------------------------

// The block loop makes one read and one write a block. A port may hand them
// to its host in larger pieces: the source read ahead, each block taken from
// what was read, and the destination's block writes gathered and written
// several at a time. What every file receives and where a failure ends the
// run stay those of one read and one write a block: a read ahead meets a
// failure, and the end of a file that shrank, at the block whose read would
// meet it; the run holds back the output statements that follow a gathered
// write (io/held.h) and settles them by the calls below.
//
// Before the first block of a copy from `source` to `dest`, both open at
// their start. True where the port gathers the block writes of `dest`: each
// then returns with every byte taken, and the bytes reach the file a piece at
// a time, inside a later block write when the port's piece is full (whose
// result is then that of writing the piece: a failure, or a short count) or
// by PlatformWriteOut. A port reads a stream (a pipe, a FIFO, a terminal) no
// further than the block asked for, and writes a destination that is no
// regular file block by block.
bool PlatformBeginBlocks(FileHandle source, FileHandle dest);
// Of the block writes to the gathered destination since PlatformBeginBlocks:
// the bytes handed over (`given`) and how many of them the file holds
// (`stored`). Asked without a call of the host.
void PlatformWriteState(uint64_t& given, uint64_t& stored);
// Writes out what the port holds of the gathered destination, and says as
// PlatformWriteState does how far it got. The code of the failure that
// stopped the writes (this call's, or that of a piece written before, after
// which nothing more is written); a write that stopped short (a full disk, a
// size limit) is `stored` below `given`, not a code. Makes no Ctrl-C check.
uint16_t PlatformWriteOut(uint64_t& given, uint64_t& stored);
// Cuts the gathered destination back to its first `size` bytes (at most
// `stored`), and drops what the port holds beyond them: the file then holds
// what one write a block would have put into it when the run ends there.
void PlatformCutBack(uint64_t size);
// The copy's blocks are over (or the run ends): the port forgets the source
// and the destination, and gives back any room it reserved for the
// destination beyond its last byte. Called after PlatformWriteOut; the end of
// the run (PlatformExit) makes it too.
void PlatformEndBlocks();
// Plain memory of the run for the output statements held behind gathered
// writes, `size` bytes, the same for the whole run. Asked only after
// PlatformBeginBlocks gave true.
uint8_t* PlatformHoldArea(uint32_t& size);
// Whether two names or handles reach one file: kUnknown where the host
// cannot tell, which the run takes as the same file (it refuses).
enum class FileIdentity : uint8_t { kOther, kSame, kUnknown };
// Whether `otherPath`, taken from the current directory, reaches the very
// file that is open as `open` (opened as `openName` from the current
// directory), whatever the spelling: letter case, another form of the
// directory, links. kOther when `otherPath` names no file that could be
// opened. An empty `openName` with kStdOut or kStdErr asks whether standard
// output or standard error is that file; a standard handle that is no file
// (a terminal, a device, a pipe) is kOther. Where `otherPath` exists and
// cannot be described, or its directory cannot be searched, kUnknown.
FileIdentity PlatformSameFile(FileHandle open, const HostView& openName, const HostStr& otherPath);
// Whether two open handles of the run are one file. A standard handle that
// is no file (a terminal, a device, a pipe) is kOther: nothing written to
// it overwrites another file of the run.
FileIdentity PlatformSameOpenFile(FileHandle a, FileHandle b);

// The full name of `name`, a file or a directory path taken from the
// current directory, as the host spells it: the current directory's full
// path and the name, or the name itself where it is a full path already
// ("." is the current directory). A name on a drive the host lacks stays
// as it is.
void PlatformFullName(const HostStr& name, HostStr& full);

// Where the open file `h` (the configuration file, opened from the current
// directory as `name`) may not be the user's own: owned by a user other
// than the caller and the superuser, or writable by every user. The port
// then writes at once one line on standard error that names the file by
// its full path and says why. A host without owners does nothing.
void PlatformWarnIfNotOwn(FileHandle h, const HostStr& name);

// --- Editing in place (POSIX, Windows) ---------------------------------------

// What an edit in place found at a name.
enum class InPlaceFit : uint8_t {
  kFit,          // a regular file with this one name: open for reading, and locked
  kMissing,      // the file itself does not open: `code` says why, as PlatformOpenRead's would
  kNoDirectory,  // a directory on the way does not open: `code` says why (3 for a missing one,
                 // 15 for a drive that does not exist)
  kNotRegular,   // a directory, a FIFO, a device
  kOtherNames,   // a regular file with other names too (hard links), which a rename would part
  kUnknown,      // the host cannot tell what it is
  kForeignLink,  // a symbolic link (Windows: a reparse point) met on the way belongs to another
                 // user than the caller and the superuser: it is not followed
};
// Opens for an edit in place the file that `path` (an argument, whole, taken from the current
// directory) names: each directory on the way and the file itself reached from the one before, a
// link met on the way read and followed by the same rule, so that the file read is the one whose
// name the new file takes. Asked without reading first, so that nothing waits. On kFit, `h` is
// the file open for reading and locked against another edit of it (a second run waits for the
// first, then takes the file the name reaches once the first is done; a host that cannot lock
// goes on with the check of PlatformReplaceWith alone), and the port keeps its directory and name
// for the two calls below. Every other value leaves `h` kNoFile.
InPlaceFit PlatformOpenInPlace(const HostView& path, FileHandle& h, uint16_t& code);
// Creates the new file that is to take the place of the file PlatformOpenInPlace opened as
// `source`: in that file's directory, under a name of its own that no file has (created
// exclusively; a name an earlier run left is passed over), private to the user until its data is
// whole. 5 where the user may not write the file it replaces. Until PlatformReplaceWith has put it
// in place, the end of the run removes it, whatever ends the run.
uint16_t PlatformCreateBeside(FileHandle source, FileHandle& h);
// Writes the new file `h` out to the disk, gives it the original's owner, group, ACL, extended
// attributes, mode and capabilities (naming on standard error any the user may not set), closes it
// and puts it in the place of the file it was made for, by one rename: until then the original
// is untouched, and after it the name holds the new bytes whole. First it checks that the name
// still reaches the very file that was read, unchanged since it was opened; where it does not, or
// where that cannot be told, nothing is replaced and `changed` is set. The run closes the source
// before this call; the port keeps the lock itself. Once this returns 0 with `changed` unset, the
// file is edited, and its lock is released.
uint16_t PlatformReplaceWith(FileHandle h, bool& changed);

// --- Memory ------------------------------------------------------------------

// A port's view of a block buffer that is not plain memory (DOS's) may
// offer two searches of its own bytes, for the core to ask instead of
// reading them one by one: FindByte(from, to, b), the first offset from
// `from` on, below `to`, that holds b; FindInSet(from, to, set, two), the
// first whose byte the 256-byte table `set` marks and whose two bytes (the
// byte and the one after it, where that is below `to`) the 8 KiB bitmap
// `two` marks (bit b0 | b1 << 8); each `to` when there is none.
template <typename B>
concept SearchesItself = requires(const B& b, uint16_t at, uint8_t byte, const uint8_t* table) {
  b.FindByte(at, at, byte);
  b.FindInSet(at, at, table, table);
};

constexpr uint16_t kBlockBufSize = 65521;
// One block buffer of kBlockBufSize bytes. False when there is no room.
bool PlatformAllocBlock(BlockBuf& b);
void PlatformFreeBlock(BlockBuf b);

// --- Standard output and console --------------------------------------------

constexpr FileHandle kStdOut = 1;
constexpr FileHandle kStdErr = 2;
// Determined once by PlatformStart: a character device gets each output
// statement at once, anything else is buffered.
bool PlatformStdOutIsDevice();
// Standard output is a device that takes every write and keeps nothing (the
// POSIX /dev/null, open for writing): the port makes no call of the host for
// it, and no statement written to it can fail.
bool PlatformStdOutDiscards();
// The run-time error line straight to the console, unbuffered, after
// everything standard output held: on DOS one character at a time through
// function 06h, elsewhere in one write, so that it reaches a log whole.
void PlatformConsoleLine(const uint8_t* line, uint8_t n);

// `name` (a name, or a text of the configuration) as a line of standard
// output shows it: where standard output is a terminal, its bytes that would
// act on the terminal are escaped as on the error line; elsewhere (a file, a
// pipe) it is `name`, byte for byte, so that a script reads the bytes as the
// host holds them.
void PlatformNameForStdOut(const HostStr& name, HostStr& shown);

// --- The error line -------------------------------------------------------

// Standard error is a file of the run: nothing more is written to it, no
// warning and no error line, so that it never overwrites that file.
void PlatformSilenceStdErr();

// Sets the run's error line ("Error: " and the message, cut to the port's
// kFatalMessageCap), which the port shows where the user sees it and
// standard output never takes it; the run ends right after, and `line`
// stays where it is until then. DOS: shown at
// once on the PC text screen through the BIOS,
// cleared first (mode 03h), the line at the top left in attribute 7, cell by
// cell (columns 80 and beyond continue on the next row), the cursor left at
// the start of the row after it. A host without a PC text screen (POSIX,
// Windows): kept, and written as one line of standard error as the run
// ends, after standard output; no byte of it acts as a control code.
void PlatformSetErrorLine(const HostStr& line);

// --- Lines of standard error (kHostRules.stdErrName) -----------------------

// Where the host's screen is standard error, a stream that a script keeps
// apart from the report, the run writes lines of its own there besides the
// error line: one for every failure, and one for the occurrences a copy
// left because they cross a block boundary. Each begins with
// kHostRules.stdErrName and ": ". A port without kHostRules.stdErrName need
// not give these services.
//
// Appends to `out` the host's own words for why the host call failed that
// gave `code` last (Linux: strerror; Windows: the system's message), or the
// port's where the port refused the call itself (a drive that does not
// exist). False, and nothing appended, where no call of the host gave
// `code`: the system's own codes (a short read, a short write without a
// reason of the host's), or a code taken for another's.
bool PlatformFailureReason(uint16_t code, HostStr& out);
// Appends to `out` what the host calls the Ctrl-C that ended the run: on
// Linux the signal (SIGINT, SIGTERM, SIGHUP), on Windows the console's
// event (Ctrl-C, Ctrl-Break).
void PlatformBreakName(HostStr& out);
// Keeps `line` to be written as the run ends, after standard output's last
// bytes and before the error line (the copy's line of the occurrences it
// left); `line` stays where it is until then.
void PlatformSetEndLine(const HostStr& line);
// Keeps `line`, the failure line, to be written as the run ends, right
// after the error line (or, without one, where the error line would
// stand); `line` stays where it is until then.
void PlatformSetFailureLine(const HostStr& line);
// Writes `line` now, as one line of standard error, shown as the error line
// is.
void PlatformStdErrLine(const HostStr& line);
