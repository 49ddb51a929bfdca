// The decisions of the POSIX edit in place that need no host: whether the
// file a name reaches is still the file that was read, and what of the
// original the new file failed to keep.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

inline bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file the name reaches now (`now`, described without following
// a link) is the file described when its lock was taken (`opened`), and
// that file is unchanged since (`current`, described now through its
// descriptor): the same device and inode, size, modification and change
// time. A write by anyone moves the modification time, a rename or a new
// name the change time.
inline bool SameFileUnchanged(const struct stat& opened, const struct stat& now,
                              const struct stat& current) {
  return now.st_dev == opened.st_dev && now.st_ino == opened.st_ino &&
         current.st_size == opened.st_size && SameTime(current.st_mtim, opened.st_mtim) &&
         SameTime(current.st_ctim, opened.st_ctim);
}

// What an edit could not keep of the original, one bit each.
enum : uint16_t {
  kLostOwner = 1 << 0,
  kLostGroup = 1 << 1,
  kLostSetUid = 1 << 2,
  kLostSetGid = 1 << 3,
  kLostSticky = 1 << 4,
  kLostPermissions = 1 << 5,
  kLostAttributes = 1 << 6,  // an extended attribute or the ACL
  kLostCapabilities = 1 << 7,
};

// The parts of `wanted` (the original) that `got` (the new file, once every
// attribute was set) lacks: the owner, the group and the mode's bits.
inline uint16_t InPlaceLost(const struct stat& wanted, const struct stat& got) {
  uint16_t lost = 0;
  if (got.st_uid != wanted.st_uid) lost |= kLostOwner;
  if (got.st_gid != wanted.st_gid) lost |= kLostGroup;
  mode_t missing = (wanted.st_mode & 07777) ^ (got.st_mode & 07777);
  if (missing & S_ISUID) lost |= kLostSetUid;
  if (missing & S_ISGID) lost |= kLostSetGid;
  if (missing & S_ISVTX) lost |= kLostSticky;
  if (missing & 0777) lost |= kLostPermissions;
  return lost;
}

// The words of each bit, in the order of the bits, for the warning.
constexpr const char* kLostWords[] = {
    "owner",
    "group",
    "set-user-ID bit",
    "set-group-ID bit",
    "sticky bit",
    "permission bits",
    "extended attributes or ACL",
    "capabilities",
};
