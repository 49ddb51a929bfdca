#include "host_errors.h"

namespace {

// Win32 codes, by their names in the Windows headers.
constexpr uint32_t kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr uint32_t kWriteProtect = 19;  // ERROR_WRITE_PROTECT
constexpr uint32_t kGenFailure = 31;    // ERROR_GEN_FAILURE
constexpr uint32_t kInvalidName = 123;  // ERROR_INVALID_NAME
constexpr uint32_t kIoDevice = 1117;    // ERROR_IO_DEVICE

struct WinErrorRow {
  uint32_t err;
  uint16_t code;
};

// Codes 2 to 6 and 15 are DOS's own numbers already. The rest are what DOS
// gives for the same case.
constexpr WinErrorRow kWinErrors[] = {
    {2, kIoFileNotFound},      // ERROR_FILE_NOT_FOUND (3 for a directory or a create, below)
    {3, kIoPathNotFound},      // ERROR_PATH_NOT_FOUND
    {4, kIoTooManyFiles},      // ERROR_TOO_MANY_OPEN_FILES
    {5, kIoAccessDenied},      // ERROR_ACCESS_DENIED
    {6, kIoBadHandle},         // ERROR_INVALID_HANDLE
    {15, kIoBadDrive},         // ERROR_INVALID_DRIVE
    {32, kIoAccessDenied},     // ERROR_SHARING_VIOLATION: DOS's create and open give 5 for
    {33, kIoAccessDenied},     // ERROR_LOCK_VIOLATION     a file another program holds
    {39, kIoShortWrite},       // ERROR_HANDLE_DISK_FULL: no room left to create a file
    {112, kIoShortWrite},      // ERROR_DISK_FULL
    {53, kIoPathNotFound},     // ERROR_BAD_NETPATH: a network path that cannot be reached
    {67, kIoPathNotFound},     // ERROR_BAD_NET_NAME
    {80, kIoAccessDenied},     // ERROR_FILE_EXISTS: no new name was free, as DOS's create of
    {183, kIoAccessDenied},    // ERROR_ALREADY_EXISTS  a name that a file holds
    {161, kIoPathNotFound},    // ERROR_BAD_PATHNAME
    {206, kIoPathNotFound},    // ERROR_FILENAME_EXCED_RANGE: a name or path too long
    {267, kIoPathNotFound},    // ERROR_DIRECTORY: a file where a directory is wanted
    {995, kIoGeneralFailure},  // ERROR_OPERATION_ABORTED: an I/O ended with no Ctrl-C behind it
    {1175, kIoAccessDenied},   // ERROR_UNABLE_TO_REMOVE_REPLACED: ReplaceFileW could not
    {1176, kIoAccessDenied},   // ERROR_UNABLE_TO_MOVE_REPLACEMENT  put the new file in the
    {1177, kIoAccessDenied},   // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 place of the original
    {1921, kIoPathNotFound},   // ERROR_CANT_RESOLVE_FILENAME: too many links in a name
};

// The last failure of Windows: the code the port gave for it, and the Win32
// error or the port's own words.
struct WinFailure {
  uint16_t code;
  uint32_t err;
  const char* why;
};
WinFailure Last = {0, 0, nullptr};

uint16_t CodeOf(uint32_t err, HostOp op) {
  // The device failures that DOS raises as critical errors 0 to 12.
  if (err >= kWriteProtect && err <= kGenFailure) {
    return static_cast<uint16_t>(kIoCriticalBase + (err - kWriteProtect));
  }
  // A missing last component of a directory, or of the folder a file is
  // created in, is a path DOS cannot find.
  if (err == kFileNotFound && (op == HostOp::kDir || op == HostOp::kCreate)) return kIoPathNotFound;
  // A name with characters no file may have: DOS finds no such file to
  // open, and no such path to create in or to change to.
  if (err == kInvalidName) return op == HostOp::kOpen ? kIoFileNotFound : kIoPathNotFound;
  if (err == kIoDevice) return DeviceFault(op);
  for (const WinErrorRow& row : kWinErrors) {
    if (row.err == err) return row.code;
  }
  return kIoGeneralFailure;
}

}  // namespace

uint16_t WinErrorCode(uint32_t err, HostOp op) {
  uint16_t code = CodeOf(err, op);
  NoteWinFailure(err, code);
  return code;
}

void NoteWinFailure(uint32_t err, uint16_t code) { Last = {code, err, nullptr}; }

void NoteOwnFailure(const char* why, uint16_t code) { Last = {code, 0, why}; }

bool LastFailure(uint16_t code, uint32_t& err, const char*& why) {
  if (code == 0 || Last.code != code) return false;
  err = Last.err;
  why = Last.why;
  return true;
}
