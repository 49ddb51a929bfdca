/*
 * Checks that length-counted strings drop the bytes beyond their limit, compare by exact bytes,
 * and match against a position in a plain byte buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/replace_table.h"
#include "shortstr_text.h"

namespace {

TEST(ShortStr, AssignKeepsTheLeadingBytesThatFit) {
  ShortStr dst;
  // The text has 13 bytes and the limit is 12, so the last "t" is dropped.
  StrAssign(dst, Make("verylong.text"), 12);
  EXPECT_EQ(Text(dst), "verylong.tex");
}

TEST(ShortStr, ConcatenationKeepsAtMost255Bytes) {
  ShortStr s = Make(std::string(250, 'a'));
  // 250 and 7 make 257, two too many: "g" and "h" are lost.
  StrAppend(s, Make("bcdefgh"));
  EXPECT_EQ(s.len, 255);
  EXPECT_EQ(Text(s), std::string(250, 'a') + "bcdef");
  // Source and destination are one full string here; nothing more fits.
  StrAppend(s, s);
  EXPECT_EQ(s.len, 255);
}

TEST(ShortStr, ComparisonIsByteExactAndCaseSensitive) {
  EXPECT_TRUE(StrEqual(Make("A.TXT"), Make("A.TXT")));
  EXPECT_FALSE(StrEqual(Make("A.TXT"), Make("a.txt")));
  EXPECT_FALSE(StrEqual(Make("A"), Make("A ")));
  EXPECT_TRUE(StrEqual(Make(std::string("a\0b", 3)), Make(std::string("a\0b", 3))));
}

// A count of 0 matches nothing, not even with an empty text.
TEST(MatchAt, ComparesCountBytesAtThePosition) {
  const uint8_t buf[] = {'x', 'A', 'B', 'C', 'a'};
  struct {
    const char* text;
    uint16_t pos, count;
    bool want;
  } cases[] = {
      {"ABC", 1, 3, true},  {"ABC", 1, 2, true},  {"ABD", 1, 3, false}, {"abc", 1, 3, false},
      {"ABC", 0, 3, false}, {"ABC", 1, 0, false}, {"", 0, 0, false},    {"a", 4, 1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchAt(buf, Make(c.text), c.pos, c.count), c.want)
        << c.text << " at " << c.pos << " count " << c.count;
  }
}

}  // namespace
