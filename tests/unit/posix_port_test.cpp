// The POSIX port's pure parts, tested directly: how the error line shows its
// bytes, the decisions of the edit in place, and whether a destination's
// room is reserved.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/host_text.h"
#include "platform/posix/in_place_rules.h"
#include "platform/posix/pieces.h"

namespace {

// The count comes from the string's size and not from a terminator, so the case "\xc3" offers
// exactly one byte and tests a sequence that ends too early.
size_t Shown(const std::string& bytes) {
  return ShownCharLength(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ShownCharLength, UTF8TextAsItIsControlsAndStrayBytesNot) {
  struct {
    std::string bytes;
    size_t length;
    const char* why;
  } cases[] = {
      {"a", 1, "printable ASCII"},
      {" ", 1, "the blank"},
      {"~", 1, "the last printable ASCII"},
      {"\\x1b", 0, "a backslash, which a name may hold, begins every escape"},
      {":", 1, "a colon, which a name may hold too"},
      {"\x1b[2J", 0, "ESC: a terminal would act on it"},
      {"\x7f", 0, "DEL"},
      {"\n", 0, "a line feed would break the line"},
      {"\xc3\xa9t\xc3\xa9", 2, "U+00E9 in two bytes"},
      {"\xe2\x82\xac", 3, "U+20AC in three"},
      {"\xf0\x9f\x98\x80", 4, "U+1F600 in four"},
      {"\xc2\xa0", 2, "U+00A0, the first past the C1 controls"},
      {"\xc2\x9b", 0, "U+009B, the C1 CSI"},
      {"\xc2\x80", 0, "U+0080, the first C1 control"},
      {"\xe9t\xe9", 0, "a Latin-1 byte begins no sequence here"},
      {"\xc3", 0, "a sequence cut short by the end"},
      {"\xc3(", 0, "a lead byte without its continuation"},
      {"\x80", 0, "a stray continuation byte"},
      {"\xc0\xaf", 0, "an overlong \"/\""},
      {"\xe0\x80\xaf", 0, "an overlong in three bytes"},
      {"\xed\xa0\x80", 0, "a surrogate"},
      {"\xf4\x90\x80\x80", 0, "past U+10FFFF"},
      {"\xf8\x88\x80\x80\x80", 0, "a five-byte form"},
      {"", 0, "nothing left"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.bytes), c.length) << c.why;
}

// A name as the error line shows it: every byte that is no character to
// show is escaped, so that the shown bytes read back as one name only.
TEST(ShowBytes, EscapesAreNeverANamesOwnBytes) {
  struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\x1b[2Jb.txt", "a\\x1b[2Jb.txt"},
      {"a\\x1b.txt", "a\\x5cx1b.txt"},
      {"C:\\OUT\\", "C:\\x5cOUT\\x5c"},
      {"caf\xc3\xa9 caf\xe9", "caf\xc3\xa9 caf\\xe9"},
  };
  for (const auto& c : cases) {
    std::string shown;
    ShowBytes(reinterpret_cast<const uint8_t*>(c.name.data()), c.name.size(),
              [&](const char* piece, size_t k) { shown.append(piece, k); });
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

TEST(ByteEscape, BackslashXAndTwoLowerCaseDigits) {
  // Room for the backslash, the x and two digits, with none for a terminator, so each check builds
  // its string from exactly four characters.
  char out[4];
  ByteEscape(0x1b, out);
  EXPECT_EQ(std::string(out, 4), "\\x1b");
  ByteEscape(0xe9, out);
  EXPECT_EQ(std::string(out, 4), "\\xe9");
  ByteEscape(0x00, out);
  EXPECT_EQ(std::string(out, 4), "\\x00");
}

struct stat Described(dev_t dev, ino_t ino, off_t size, time_t mtime, long mtimeNs, time_t ctime) {
  struct stat st {};
  st.st_dev = dev;
  st.st_ino = ino;
  st.st_size = size;
  st.st_mtim = {mtime, mtimeNs};
  st.st_ctim = {ctime, 0};
  return st;
}

TEST(SameFileUnchanged, TheNameMustReachTheFileAsItWasRead) {
  const struct stat opened = Described(1, 100, 42, 1000, 5, 2000);
  struct {
    struct stat now;      // what the name reaches now
    struct stat current;  // the open file now
    bool same;
    const char* why;
  } cases[] = {
      {opened, opened, true, "nothing changed"},
      {Described(1, 101, 42, 1000, 5, 2000), opened, false, "the name reaches another file"},
      {Described(2, 100, 42, 1000, 5, 2000), opened, false,
       "one inode number on another file system"},
      {opened, Described(1, 100, 43, 1000, 5, 2000), false, "written to: another size"},
      {opened, Described(1, 100, 42, 1000, 6, 2000), false,
       "written to within the same second: the nanoseconds tell"},
      {opened, Described(1, 100, 42, 1001, 5, 2000), false, "written to: another time"},
      {opened, Described(1, 100, 42, 1000, 5, 2001), false,
       "another name or mode given: the change time"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SameFileUnchanged(opened, c.now, c.current), c.same) << c.why;
}

struct stat Owned(uid_t uid, gid_t gid, mode_t mode) {
  struct stat st {};
  st.st_uid = uid;
  st.st_gid = gid;
  st.st_mode = S_IFREG | mode;
  return st;
}

TEST(InPlaceLost, NamesWhatTheNewFileLacks) {
  struct {
    struct stat wanted;
    struct stat got;
    uint16_t lost;
    const char* why;
  } cases[] = {
      {Owned(10, 20, 06755), Owned(10, 20, 06755), 0, "everything kept"},
      {Owned(10, 20, 04755), Owned(10, 20, 0755), kLostSetUid, "set-user-ID cleared"},
      {Owned(10, 20, 02755), Owned(10, 30, 0755), kLostGroup | kLostSetGid,
       "another group, and its set-group-ID bit not given to it"},
      {Owned(10, 20, 01777), Owned(10, 20, 0777), kLostSticky, "the sticky bit"},
      {Owned(10, 20, 0640), Owned(11, 20, 0640), kLostOwner, "another owner"},
      {Owned(10, 20, 0640), Owned(10, 20, 0600), kLostPermissions, "a permission bit"},
      {Owned(10, 20, 0600), Owned(10, 20, 0640), kLostPermissions,
       "a permission bit more than the original is no less a change"},
  };
  for (const auto& c : cases) EXPECT_EQ(InPlaceLost(c.wanted, c.got), c.lost) << c.why;
}

struct stat Kind(mode_t type, dev_t dev) {
  struct stat st {};
  st.st_mode = type | 0644;
  st.st_dev = dev;
  return st;
}

TEST(ReserveWanted, OnlyWhereStandardOutputIsSurelyNoFileBeside) {
  const off_t big = kLeastReserve;
  struct stat sameDisk = Kind(S_IFREG, 7);
  struct stat otherDisk = Kind(S_IFREG, 8);
  struct stat terminal = Kind(S_IFCHR, 7);
  struct stat pipe = Kind(S_IFIFO, 7);
  struct {
    off_t size;
    const struct stat* out;
    bool wanted;
    const char* why;
  } cases[] = {
      {big, &otherDisk, true, "standard output a file on another file system"},
      {big, &terminal, true, "a terminal takes no room"},
      {big, &pipe, true, "nor does a pipe"},
      {big, &sameDisk, false, "a file beside it would find less room"},
      {big, nullptr, false, "standard output that cannot be described may be such a file"},
      {big - 1, &otherDisk, false, "a smaller copy gains little"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReserveWanted(c.size, c.out, 7), c.wanted) << c.why;
}

}  // namespace
