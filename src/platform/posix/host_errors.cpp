#include "host_errors.h"

#include <errno.h>

namespace {

// A DOS program meets these failures as DOS error codes, or through the
// critical-error handler as 150 plus the critical-error code; the host's
// failures are mapped onto the same codes.
struct HostErrorRow {
  int err;
  uint16_t code;
};

constexpr HostErrorRow kHostErrors[] = {
    {ENOENT, 2},           // file not found (3 for a directory, below)
    {ENOTDIR, 3},          // a path component is not a directory
    {ENAMETOOLONG, 3},
    {ELOOP, 3},
    {EMFILE, 4},           // too many open files
    {ENFILE, 4},
    {EACCES, 5},           // access denied
    {EPERM, 5},
    {EISDIR, 5},           // a directory where a file is wanted
    {ETXTBSY, 5},
    {EBADF, 6},            // bad handle
    {EROFS, 150},          // write-protected
    {ENXIO, 152},          // drive not ready: no device or medium
    {ENODEV, 152},
    {ENOMEDIUM, 152},
    {ENOSPC, 101},         // no room left to create a file
    {EDQUOT, 101},
};

constexpr uint16_t kDeviceWriteFault = 160;
constexpr uint16_t kDeviceReadFault = 161;
constexpr uint16_t kGeneralFailure = 162;

}  // namespace

uint16_t HostErrorCode(int err, HostOp op) {
  if (err == ENOENT && (op == HostOp::Dir || op == HostOp::Create)) return 3;
  if (err == EIO) {
    if (op == HostOp::Write) return kDeviceWriteFault;
    if (op == HostOp::Read) return kDeviceReadFault;
    return kGeneralFailure;
  }
  for (const HostErrorRow& row : kHostErrors) {
    if (row.err == err) return row.code;
  }
  return kGeneralFailure;
}
