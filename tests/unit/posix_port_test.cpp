// The POSIX port's pure parts, tested directly: how the error line shows its
// bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/host_text.h"

namespace {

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
  char out[4];
  ByteEscape(0x1b, out);
  EXPECT_EQ(std::string(out, 4), "\\x1b");
  ByteEscape(0xe9, out);
  EXPECT_EQ(std::string(out, 4), "\\xe9");
  ByteEscape(0x00, out);
  EXPECT_EQ(std::string(out, 4), "\\x00");
}

}  // namespace
