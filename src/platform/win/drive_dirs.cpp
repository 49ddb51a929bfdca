/*
 * Changes drives by storing the current directory in a per-drive environment variable and reading
 * it back when that drive is selected again, through static buffers the calls share, so one thread
 * at a time may run them.
 */
#include "drive_dirs.h"

#include "host_errors.h"
#include "host_text.h"
#include "platform/platform.h"

namespace {

wchar_t DriveCur[kWideCap];
wchar_t DriveDir[kWideCap];

}  // namespace

bool DriveExists(uint8_t drive) {
  uint8_t d = drive >= 'a' && drive <= 'z' ? static_cast<uint8_t>(drive - 32) : drive;
  if (d < 'A' || d > 'Z') return false;
  return (GetLogicalDrives() & (1u << (d - 'A'))) != 0;
}

DWORD CurrentDir(wchar_t* out) {
  DWORD n = GetCurrentDirectoryW(kWideCap, out);
  // A result of kWideCap or more is the size needed, with no path delivered, so it counts as none.
  if (n == 0 || n >= kWideCap) {
    out[0] = L'\0';
    return 0;
  }
  return n;
}

void KeepDriveDir() {
  if (CurrentDir(DriveCur) == 0) return;
  uint8_t drive = DriveOf(DriveCur);
  if (drive == 0) return;
  wchar_t var[4];
  DriveDirVar(drive, var);
  SetEnvironmentVariableW(var, DriveCur);
}

namespace {

uint16_t NoSuchDrive() {
  NoteOwnFailure("No such drive", kIoBadDrive);
  return kIoBadDrive;
}

}  // namespace

uint16_t SelectDrive(uint8_t letter) {
  if (!DriveExists(letter)) return NoSuchDrive();
  CurrentDir(DriveCur);
  wchar_t var[4];
  DriveDirVar(letter, var);
  if (DriveOf(DriveCur) == static_cast<uint8_t>(var[1])) return 0;
  DWORD n = GetEnvironmentVariableW(var, DriveDir, kWideCap);
  // An unset variable gives 0, and a directory since removed fails the change; both fall back to
  // the drive's root.
  if (n == 0 || n >= kWideCap || !SetCurrentDirectoryW(DriveDir)) {
    wchar_t root[4] = {var[1], L':', L'\\', L'\0'};
    if (!SetCurrentDirectoryW(root)) return NoSuchDrive();
  }
  KeepDriveDir();
  return 0;
}
