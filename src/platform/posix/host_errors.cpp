#include "host_errors.h"

#include <errno.h>
#include <string.h>

#include "platform/platform.h"

namespace {

// A DOS program meets these failures as DOS error codes, or through the
// critical-error handler as 150 plus the critical-error code; the host's
// failures are mapped onto the same codes.
struct HostErrorRow {
  int err;
  uint16_t code;
};

constexpr HostErrorRow kHostErrors[] = {
    {ENOENT, kIoFileNotFound},   // file not found (3 for a directory, below)
    {ENOTDIR, kIoPathNotFound},  // a path component is not a directory
    {ENAMETOOLONG, kIoPathNotFound},
    {ELOOP, kIoPathNotFound},
    {EMFILE, kIoTooManyFiles},  // too many open files
    {ENFILE, kIoTooManyFiles},
    {EACCES, kIoAccessDenied},  // access denied
    {EPERM, kIoAccessDenied},
    {EISDIR, kIoAccessDenied},  // a directory where a file is wanted
    {ETXTBSY, kIoAccessDenied},
    {EBADF, kIoBadHandle},       // bad handle
    {EROFS, kIoWriteProtected},  // write-protected
    {ENXIO, kIoDriveNotReady},   // drive not ready: no device or medium
    {ENODEV, kIoDriveNotReady},
    {ENOMEDIUM, kIoDriveNotReady},
    {ENOSPC, kIoShortWrite},  // no room left to create a file
    {EDQUOT, kIoShortWrite},
};

// The last failure of the host: the code the port gave for it, and the
// host's errno or the port's own words.
struct HostFailure {
  uint16_t code;
  int err;
  const char* why;
};
HostFailure Last = {0, 0, nullptr};

uint16_t CodeOf(int err, HostOp op) {
  if (err == ENOENT && (op == HostOp::kDir || op == HostOp::kCreate)) return kIoPathNotFound;
  if (err == EIO) return DeviceFault(op);
  for (const HostErrorRow& row : kHostErrors) {
    if (row.err == err) return row.code;
  }
  return kIoGeneralFailure;
}

}  // namespace

uint16_t HostErrorCode(int err, HostOp op) {
  uint16_t code = CodeOf(err, op);
  NoteHostFailure(err, code);
  return code;
}

void NoteHostFailure(int err, uint16_t code) { Last = {code, err, nullptr}; }

void NoteOwnFailure(const char* why, uint16_t code) { Last = {code, 0, why}; }

bool PlatformFailureReason(uint16_t code, HostStr& out) {
  if (code == 0 || Last.code != code) return false;
  StrAppendZ(out, Last.why != nullptr ? Last.why : strerror(Last.err));
  return true;
}
