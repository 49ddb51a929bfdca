// Configuration: the division of PATH, the label lookup, the number
// conversions, and the search and table loading on the in-memory machine.
#include "config/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/labels.h"
#include "config/numbers.h"
#include "config/pathlist.h"
#include "end/runend.h"
#include "files/files.h"
#include "shortstr_text.h"
#include "test_platform.h"

namespace {

// With ";" alone the colon of a drive stays in its entry; the second set divides there too, so
// "C:\DOS" becomes "C" and "\DOS".
constexpr char kDosSeparators[] = ";";
constexpr char kPosixSeparators[] = ";:";

// --- PATH entries --------------------------------------------------------------

std::vector<std::string> Split(const std::string& value, const char* separators,
                               bool quotes = false) {
  static HostStr v;
  static HostStr entry;
  MakeHost(v, value);
  std::vector<std::string> out;
  // Carries the place in the value from one call to the next, so it starts at 0 and is left alone
  // in between.
  HostLen pos = 0;
  while (NextPathEntry(ViewOf(v), separators, quotes, pos, entry)) out.push_back(Text(entry));
  return out;
}

// A separator ends an entry, and one at the very end opens no further entry: ";" gives one empty
// entry, not two. Between two separators there is an empty entry, which is kept.
TEST(NextPathEntry, EntriesForBothSeparatorSets) {
  using V = std::vector<std::string>;
  struct {
    std::string value;
    V dos;
    V posix;
  } cases[] = {
      {"", {}, {}},
      {"C:\\DOS", {"C:\\DOS"}, {"C", "\\DOS"}},
      {"C:\\DOS;D:\\UTIL", {"C:\\DOS", "D:\\UTIL"}, {"C", "\\DOS", "D", "\\UTIL"}},
      {"C:\\DOS;", {"C:\\DOS"}, {"C", "\\DOS"}},
      {";", {""}, {""}},
      {"C:\\DOS;;D:\\UTIL", {"C:\\DOS", "", "D:\\UTIL"}, {"C", "\\DOS", "", "D", "\\UTIL"}},
      {";C:\\DOS", {"", "C:\\DOS"}, {"", "C", "\\DOS"}},
      {"/usr/bin:/bin", {"/usr/bin:/bin"}, {"/usr/bin", "/bin"}},
      {"/a:;/b", {"/a:", "/b"}, {"/a", "", "/b"}},
      {"::", {"::"}, {"", ""}},
      // Stored exactly as written: blanks, quotes and a trailing backslash stay.
      {" BIN ;\"Q\"\\", {" BIN ", "\"Q\"\\"}, {" BIN ", "\"Q\"\\"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.value, kDosSeparators), c.dos) << c.value;
    EXPECT_EQ(Split(c.value, kPosixSeparators), c.posix) << c.value;
  }
}

// With `quotes` set, the quote marks are dropped and a separator between them is an ordinary byte.
// They may begin in the middle of an entry, and a pair with nothing inside still makes an empty
// entry.
TEST(NextPathEntry, QuotesAsTheWindowsCommandInterpreterReadsThem) {
  using V = std::vector<std::string>;
  struct {
    std::string value;
    V entries;
  } cases[] = {
      {"\"C:\\My Tools\";D:\\BIN", {"C:\\My Tools", "D:\\BIN"}},
      {"\"C:\\A;B\";D:\\BIN", {"C:\\A;B", "D:\\BIN"}},  // ";" inside the quotes
      {"C:\\\"Pro\"gram;\"\"", {"C:\\Program", ""}},
      {"\"C:\\open;D:\\BIN", {"C:\\open;D:\\BIN"}},  // an unclosed quote runs to the end
      {"\"\";;", {"", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.value, kDosSeparators, true), c.entries) << c.value;
  }
}

TEST(NextPathEntry, EveryEntryOfALongValue) {
  // No limit to the entries or to the value: 400 entries in about 4000 bytes.
  std::string value;
  for (int i = 0; i < 400; ++i) value += (i ? ";D" : "D") + std::to_string(i) + "\\SUB";
  std::vector<std::string> got = Split(value, kDosSeparators);
  // Stops the test here on a wrong count, since got[399] below would otherwise read past the
  // vector.
  ASSERT_EQ(got.size(), 400u);
  EXPECT_EQ(got[0], "D0\\SUB");
  EXPECT_EQ(got[399], "D399\\SUB");
}

// --- Label lookup ----------------------------------------------------------------

struct Lookup {
  LabelResult result;
  std::string value;
};

// `length` is separate from the size of `window`, so a test can place bytes behind the end of the
// window and show that they have no effect. The value is returned for failures as well, and the
// table below expects it to be empty then.
Lookup Find(const std::string& window, const std::string& label, size_t length) {
  ShortStr value;
  LabelResult r = LookupLabel(reinterpret_cast<const uint8_t*>(window.data()),
                              static_cast<uint16_t>(length), Make(label), value);
  return {r, Text(value)};
}

Lookup Find(const std::string& window, const std::string& label) {
  return Find(window, label, window.size());
}

constexpr LabelResult kFound = LabelResult::kFound;
constexpr LabelResult kNotFound = LabelResult::kNotFound;
constexpr LabelResult kEquals = LabelResult::kEqualsMissing;

// The first place where the label's bytes occur decides, and the next byte must be "=". Looking
// for OldText1 in "OldText10=a" therefore stops at the "0" and reports the missing "=", although a
// proper OldText1 line follows. The value runs to the carriage return, the end of the window or
// 255 bytes, whichever comes first.
TEST(LookupLabel, FormatOfTheWindow) {
  const std::string v300(300, 'v');
  std::string lfOnly = "NumUseStr=1\nOldText0=a\nNewText0=b\n";
  // There is no carriage return here, so the value is cut by its capacity: 200 "a", the line feed
  // and the first 54 "b" make 255.
  std::string lfLong = "OldText0=" + std::string(200, 'a') + "\n" + std::string(200, 'b');
  // Texts holding a NUL are built with an explicit length, as a plain literal would end there. The
  // 18 bytes of that window reach through the carriage return, and the 8 after "=" are the value.
  struct {
    std::string window;
    std::string label;
    LabelResult result;
    std::string value;
  } cases[] = {
      {"", "NumUseStr", kNotFound, ""},
      {"[Pairs]\r\nNumUseStr=1\r\nOldText0=colour\r\n", "NumUseStr", kFound, "1"},
      {"[Pairs]\r\nNumUseStr=1\r\nOldText0=colour\r\n", "OldText0", kFound, "colour"},
      {"OldText1= Hello\r\nNewText1=\r\n", "OldText1", kFound, " Hello"},
      {"OldText1= Hello\r\nNewText1=\r\n", "NewText1", kFound, ""},
      // Case-sensitive.
      {"oldtext0=x\r\n", "OldText0", kNotFound, ""},
      {"OLDTEXT0=x\r\nOldText0=y\r\n", "OldText0", kFound, "y"},
      // Only the first occurrence counts.
      {"remark: OldText0 here\r\nOldText0=x\r\n", "OldText0", kEquals, ""},
      {"OldText0 = x\r\n", "OldText0", kEquals, ""},
      {"NumUseStr=3\r\nNumUseStr=5\r\n", "NumUseStr", kFound, "3"},
      {"OldText10=a\r\nOldText1=b\r\n", "OldText1", kEquals, ""},
      // Found anywhere: inside another value, inside a longer word.
      {"OldText0=NewText0=y\r\nNewText0=z\r\n", "NewText0", kFound, "y"},
      {"OldText0=NewText0=y\r\nNewText0=z\r\n", "OldText0", kFound, "NewText0=y"},
      {"XOldText0=abc\r\n", "OldText0", kFound, "abc"},
      // Every byte up to the carriage return belongs to the value.
      {"OldText0= x\r\n", "OldText0", kFound, " x"},
      {std::string("OldText0=\t\"a=b\"\0 \r\n", 18), "OldText0", kFound,
       std::string("\t\"a=b\"\0 ", 8)},
      {"OldText0=a\rNewText0=b\r", "NewText0", kFound, "b"},
      {"OldText0=\r\nNewText0=b\r\n", "OldText0", kFound, ""},
      // Line feed is an ordinary byte.
      {lfOnly, "NumUseStr", kFound, "1\nOldText0=a\nNewText0=b\n"},
      {lfLong, "OldText0", kFound,
       (std::string(200, 'a') + "\n" + std::string(200, 'b')).substr(0, 255)},
      {"OldText0=" + v300, "OldText0", kFound, std::string(255, 'v')},
      {"OldText0=" + v300 + "\r\nNewText0=n\r\n", "NewText0", kFound, "n"},
      // The end of the window.
      {"NumUseStr=1\r\nNewText1=abc", "NewText1", kFound, "abc"},
      {"NumUseStr=", "NumUseStr", kFound, ""},
      {"NumUseStr", "NumUseStr", kEquals, ""},
      {"x", "", kNotFound, ""},
  };
  for (const auto& c : cases) {
    Lookup got = Find(c.window, c.label);
    EXPECT_EQ(got.result, c.result) << c.label << " in " << c.window;
    EXPECT_EQ(got.value, c.value) << c.label << " in " << c.window;
  }
}

TEST(LookupLabel, EdgesOfTheWindow) {
  // Bytes past the window are never looked at, whatever they hold.
  std::string file(4200, '.');
  // Overwrites as many bytes as it inserts, in a copy, so the length stays 4200 and each check
  // starts from plain dots.
  auto put = [&](size_t at, const std::string& s) {
    std::string f = file;
    f.replace(at, s.size(), s);
    return f;
  };
  // The window is bytes 0 to 4095 and the label has 8. At 4090 the label itself does not fit. At
  // 4088 it ends with byte 4095 and the "=" lies outside. At 4087 the "=" is byte 4095, so the
  // label is found with an empty value.
  EXPECT_EQ(Find(put(4090, "OldText0=abc"), "OldText0", 4096).result, kNotFound);
  EXPECT_EQ(Find(put(4088, "OldText0=abc"), "OldText0", 4096).result, kEquals);
  EXPECT_EQ(Find(put(4087, "OldText0=abc"), "OldText0", 4096).result, kFound);
  EXPECT_EQ(Find(put(4087, "OldText0=abc"), "OldText0", 4096).value, "");

  std::string reaching = put(4000, "OldText0=");
  // The value begins at 4009, after the label and its "=", and has 87 bytes up to 4095. That is
  // well below 255, so it is the window that ends it; a "!" in the result would mean one byte too
  // many.
  reaching[4095] = 'Z';
  reaching[4096] = '!';
  Lookup got = Find(reaching, "OldText0", 4096);
  EXPECT_EQ(got.result, kFound);
  EXPECT_EQ(got.value, std::string(86, '.') + "Z") << "ends with byte 4095";
}

TEST(LookupLabel, MessagesNameTheLabelAsAsked) {
  static HostStr message;
  LabelErrorMessage(kNotFound, Make("OldText3"), message);
  EXPECT_EQ(Text(message), "Label OldText3 not found");
  LabelErrorMessage(kEquals, Make("NumUseStr"), message);
  EXPECT_EQ(Text(message), "\"=\" missing near NumUseStr");
}

// --- Numbers ---------------------------------------------------------------------

TEST(StrToNum, SyntaxAndWhatItMeansForNumUseStr) {
  // asFile: NumUseStr from the file's value alone; asArg: the value as the
  // third argument over a file value of 2 (2 means no change).
  struct {
    std::string text;
    // A text that is not a number gives -1, the same as the text "-1". The choice goes by the low
    // byte: 261 is 256 + 5 and counts as 5, while -1 counts as 255. A low byte above 9 becomes 9
    // when it comes from the file and is ignored when it comes from the argument.
    int32_t number;
    int asFile;
    int asArg;
  } cases[] = {
      {"3", 3, 3, 3},     {"0", 0, 0, 0},       {"+4", 4, 4, 4},          {"   3", 3, 3, 3},
      {"3 ", -1, 9, 2},   {"", -1, 9, 2},       {"12", 12, 9, 2},         {"261", 261, 5, 5},
      {"256", 256, 0, 0}, {"-251", -251, 5, 5}, {"-1", -1, 9, 2},         {"$7", 7, 7, 7},
      {"$a", 10, 9, 2},   {"3x", -1, 9, 2},     {"2147483648", -1, 9, 2},
  };
  for (const auto& c : cases) {
    int32_t n = StrToNum(Make(c.text));
    EXPECT_EQ(n, c.number) << c.text;
    EXPECT_EQ(ChooseNumUseStr(n, false, 0), c.asFile) << c.text;
    EXPECT_EQ(ChooseNumUseStr(2, true, n), c.asArg) << c.text;
  }
}

// Hexadecimal digits fill all 32 bits, so $80000000 is the smallest number, and negating it gives
// the same bits again. Decimal texts must fit the signed range. Leading zeros do not count towards
// the limit. Blanks may come before the sign but not after it, and a tab or line end makes the
// text invalid.
TEST(StrToNum, RangeHexadecimalAndInvalidTexts) {
  struct {
    std::string text;
    int32_t number;
  } cases[] = {
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"-2147483649", -1},
      {"+2147483648", -1},
      {"99999999999", -1},
      {"00000000002147483647", 2147483647},
      {"0003", 3},
      {"-0", 0},
      {"  -7", -7},
      {"  +$10", 16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"$100000000", -1},
      {"$00000000fF", 255},
      {"-$1", -1},
      {"-$A", -10},
      {"$", -1},
      {"$g", -1},
      {"$-1", -1},
      {"+", -1},
      {"-", -1},
      {"   ", -1},
      {"- 3", -1},
      {"\t3", -1},
      {"3\r", -1},
      {"3\n", -1},
      {"1e3", -1},
      {"+-3", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToNum(Make(c.text)), c.number) << c.text;
}

// In the second call the argument's 255 is ignored and the file's 12 is lowered to 9; in the
// fourth, 265 has the low byte 9 and is accepted.
TEST(ChooseNumUseStr, ArgumentReplacesOnlyWithLowBitsUpToNine) {
  EXPECT_EQ(ChooseNumUseStr(12, true, 5), 5);
  EXPECT_EQ(ChooseNumUseStr(12, true, -1), 9);
  EXPECT_EQ(ChooseNumUseStr(261, true, 10), 5);
  EXPECT_EQ(ChooseNumUseStr(0, true, 265), 9);
  EXPECT_EQ(ChooseNumUseStr(3, false, 7), 3) << "no third argument";
}

// INT32_MIN is here because its positive counterpart does not fit in int32_t, so the sign cannot
// simply be taken off first.
TEST(IntStr, DecimalText) {
  struct {
    int32_t v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {-1, "-1"},
      {-10, "-10"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    ShortStr out;
    IntStr(c.v, out);
    EXPECT_EQ(Text(out), c.text);
  }
}

// --- Search and table loading on the in-memory machine ---------------------------

class LoadConfigTest : public ::testing::Test {
 protected:
  // Tests with several cases call this again for each one. The mark has to come after the reset,
  // which empties the list it points into, and the variables below it are not part of the machine,
  // so they are cleared by hand.
  void SetUp() override {
    ResetMachine();
    StartDir = MarkOf("C:\\START");
    Replacements = ReplaceTable{};
    ConfigLength = 0;
    SourceFile = kNoFile;
  }
};

constexpr char kNotFoundLine[] =
    "INI file Quendral.InI not found in CurrDir || DOS Environment\r\n";

TEST_F(LoadConfigTest, EveryEntryIsEnteredFromTheStartDirectoryAndTheStartDirectoryComesLast) {
  Machine.env["PATH"] = "A;B";
  // All files lie in one flat directory, so a change that worked would find the file at once. The
  // codes make A and B fail, and the search has to pass over both without leaving an error behind.
  Machine.dirCodes["A"] = 3;
  Machine.dirCodes["B"] = 15;
  Machine.files["Quendral.InI"] = "NumUseStr=0\r\nOldText0=a\r\nNewText0=b\r\n";
  EXPECT_FALSE(EndsRun([] { LoadConfig(); }));
  // The start directory's own slot is the return to it.
  std::vector<std::string> changes = {"C:\\START", "A", "C:\\START", "B", "C:\\START"};
  EXPECT_EQ(Machine.dirChanges, changes);
  EXPECT_EQ(ErrCode, 0);
  EXPECT_EQ(Text(SrcName), "Quendral.InI");
  EXPECT_EQ(Replacements.NumUseStr, 0);
  EXPECT_EQ(Text(Replacements.Pairs[0].OldText), "a");
  EXPECT_EQ(Text(Replacements.Pairs[0].NewText), "b");
  EXPECT_EQ(Machine.out, "");
}

TEST_F(LoadConfigTest, NoFileAnywhereEndsWith21AndTheLineUnchecked) {
  // The first room is without limit, the second takes no byte at all; the exit status must be the
  // same for both.
  for (size_t room : {static_cast<size_t>(-1), static_cast<size_t>(0)}) {
    SetUp();
    Machine.env["PATH"] = "A;;B";
    // A device gets the line at once, so a check after it would see the failure.
    Machine.outIsDevice = true;
    Machine.outRoom = room;
    EXPECT_TRUE(EndsRun([] { LoadConfig(); }));
    EXPECT_EQ(Machine.status, 21) << "whatever the write did";
    EXPECT_EQ(Machine.out, room == 0 ? "" : kNotFoundLine);
    EXPECT_FALSE(Machine.shown) << "nothing on the screen";
    // The empty entry adds its return to the start directory but no change of its own. Four
    // returns, A and B make 6.
    EXPECT_EQ(Machine.dirChanges.size(), 6u)
        << "three entries, each from the start directory, then it";
  }
}

TEST_F(LoadConfigTest, OnlyTheFirst4096BytesAreRead) {
  std::string file(10000, '.');
  file.replace(0, 13, "NumUseStr=0\r\n");
  const std::string pair = "OldText0=a\r\nNewText0=b\r\n";
  // The pair is well formed but begins past byte 4095, so the missing label below shows that the
  // rest of the file was not searched.
  file.replace(4200, pair.size(), pair);
  Machine.files["Quendral.InI"] = file;
  EXPECT_TRUE(EndsRun([] { LoadConfig(); }));
  EXPECT_EQ(ConfigLength, 4096);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ConfigBuffer), 4096), file.substr(0, 4096));
  EXPECT_EQ(ScreenLine(), "Error: Label OldText0 not found");
  EXPECT_EQ(Machine.status, 22);
}

TEST_F(LoadConfigTest, LabelErrorsEndWith22AtTheFirstFailingLabel) {
  struct {
    std::string file;
    std::string screen;
    // Counts the pairs that were complete before the failing label. NumUseStr=3 asks for pairs 0
    // to 3, so a missing OldText3 leaves three; in the last case pair 1 lacks its NewText, which
    // leaves one.
    int loadedPairs;
  } cases[] = {
      {"", "Error: Label NumUseStr not found", 0},
      {"NumUseStr 1\r\n", "Error: \"=\" missing near NumUseStr", 0},
      {"NumUseStr=3\r\nOldText0=a\r\nNewText0=A\r\nOldText1=b\r\nNewText1=B\r\n"
       "OldText2=c\r\nNewText2=C\r\nNewText3=D\r\n",
       "Error: Label OldText3 not found", 3},
      {"NumUseStr=1\r\nOldText0=a\r\nNewText0=A\r\nOldText1=b\r\nNewText1 B\r\n",
       "Error: \"=\" missing near NewText1", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    // The first case stores an empty file, which still counts as found: the run ends with 22 for
    // the label, not with 21.
    Machine.files["Quendral.InI"] = c.file;
    EXPECT_TRUE(EndsRun([] { LoadConfig(); }));
    EXPECT_EQ(Machine.status, 22) << c.screen;
    EXPECT_EQ(ScreenLine(), c.screen);
    for (int k = 0; k < c.loadedPairs; ++k) {
      EXPECT_EQ(Text(Replacements.Pairs[k].OldText), std::string(1, static_cast<char>('a' + k)));
      EXPECT_EQ(Text(Replacements.Pairs[k].NewText), std::string(1, static_cast<char>('A' + k)));
    }
  }
}

// The file asks for pairs 0 and 1. "10" is above 9 and "x" is no number, so both leave that as it
// is, while "0" drops pair 1 and "2" asks for a pair the file does not have.
TEST_F(LoadConfigTest, ThirdArgumentChoosesHowManyPairsAreLoaded) {
  const std::string twoPairs =
      "NumUseStr=1\r\nOldText0=a\r\nNewText0=A\r\nOldText1=b\r\nNewText1=B\r\n";
  struct {
    std::vector<std::string> args;
    bool ends;
    int numUseStr;
  } cases[] = {
      {{"IN", "OUT"}, false, 1},       {{"IN", "OUT", "0"}, false, 0},
      {{"IN", "OUT", "10"}, false, 1}, {{"IN", "OUT", "x"}, false, 1},
      {{"IN", "OUT", "2"}, true, 2},  // pair 2 is not in the file
  };
  for (const auto& c : cases) {
    SetUp();
    Machine.files["Quendral.InI"] = twoPairs;
    Machine.args = c.args;
    EXPECT_EQ(EndsRun([] { LoadConfig(); }), c.ends) << c.args.back();
    // Checked for the run that ends as well: the chosen number is stored before the pairs are
    // loaded.
    EXPECT_EQ(Replacements.NumUseStr, c.numUseStr) << c.args.back();
    if (c.ends) EXPECT_EQ(ScreenLine(), "Error: Label OldText2 not found");
    if (!c.ends && c.numUseStr == 0) {
      EXPECT_EQ(Replacements.Pairs[1].OldText.len, 0) << "pairs above NumUseStr stay empty";
    }
  }
}

}  // namespace
