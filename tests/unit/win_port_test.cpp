// The Windows port's pure parts, tested on any host: the Win32 error table
// and its reading of the command line and the environment block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/host_errors.h"
#include "platform/win/host_text.h"

namespace {

TEST(WinErrorCode, EachWin32CodeGivesWhatDosGivesForTheSameCase) {
  struct {
    uint32_t err;
    HostOp op;
    uint16_t code;
    const char* why;
  } cases[] = {
      {2, HostOp::kOpen, 2, "file not found"},
      {2, HostOp::kDir, 3, "missing last component of a directory"},
      {2, HostOp::kCreate, 3, "missing folder to create in"},
      {3, HostOp::kOpen, 3, "path not found"},
      {4, HostOp::kCreate, 4, "too many open files"},
      {5, HostOp::kCreate, 5, "access denied"},
      {6, HostOp::kRead, 6, "bad handle"},
      {15, HostOp::kDir, 15, "drive that does not exist"},
      {32, HostOp::kCreate, 5, "sharing violation: another program holds the file"},
      {33, HostOp::kCreate, 5, "lock violation"},
      {19, HostOp::kCreate, 150, "write-protected"},
      {21, HostOp::kCreate, 152, "drive not ready"},
      {22, HostOp::kCreate, 153, "unknown command: no message"},
      {24, HostOp::kRead, 155, "bad request length: no message"},
      {27, HostOp::kRead, 158, "sector not found"},
      {29, HostOp::kWrite, 160, "write fault"},
      {30, HostOp::kRead, 161, "read fault"},
      {31, HostOp::kOther, 162, "general failure"},
      {39, HostOp::kCreate, 101, "handle disk full"},
      {112, HostOp::kCreate, 101, "disk full"},
      {53, HostOp::kDir, 3, "network path unreachable"},
      {67, HostOp::kOpen, 3, "network name unknown"},
      {123, HostOp::kOpen, 2, "invalid name: no such file"},
      {123, HostOp::kCreate, 3, "invalid name: no such path"},
      {123, HostOp::kDir, 3, "invalid name: no such directory"},
      {161, HostOp::kDir, 3, "bad path name"},
      {206, HostOp::kCreate, 3, "name too long"},
      {267, HostOp::kDir, 3, "a file where a directory is wanted"},
      {995, HostOp::kRead, 162, "aborted with no Ctrl-C behind it"},
      {1117, HostOp::kWrite, 160, "device I/O error on a write"},
      {1117, HostOp::kRead, 161, "device I/O error on a read"},
      {1117, HostOp::kOpen, 162, "device I/O error elsewhere"},
      {87, HostOp::kOther, 162, "anything else"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinErrorCode(c.err, c.op), c.code) << c.err << ": " << c.why;
  }
}

// The failure line's reason is that of the call that gave the code being
// reported: never another call's, kept from earlier.
TEST(LastFailure, IsTheLastCallsAndOnlyForItsCode) {
  uint32_t err = 0;
  const char* why = nullptr;
  WinErrorCode(5, HostOp::kCreate);
  ASSERT_TRUE(LastFailure(5, err, why));
  EXPECT_EQ(err, 5u);
  EXPECT_EQ(why, nullptr);
  EXPECT_FALSE(LastFailure(103, err, why)) << "a code no call of Windows gave";
  WinErrorCode(2, HostOp::kDir);
  EXPECT_FALSE(LastFailure(5, err, why)) << "an earlier failure is not the last";
  ASSERT_TRUE(LastFailure(3, err, why));
  EXPECT_EQ(err, 2u) << "the Win32 error behind the code";
  NoteOwnFailure("No such drive", kIoBadDrive);
  ASSERT_TRUE(LastFailure(kIoBadDrive, err, why));
  EXPECT_STREQ(why, "No such drive");
  NoteWinFailure(112, kIoShortWrite);
  ASSERT_TRUE(LastFailure(kIoShortWrite, err, why));
  EXPECT_EQ(err, 112u);
  EXPECT_FALSE(LastFailure(0, err, why)) << "0 is no failure";
}

TEST(CommandTail, FollowsTheProgramName) {
  struct {
    const char* line;
    const char* tail;
  } cases[] = {
      {"QUENDRAL.EXE IN.TXT OUT.TXT", " IN.TXT OUT.TXT"},
      {"\"C:\\Program Files\\Q\\QUENDRAL.EXE\" IN.TXT", " IN.TXT"},
      {"\"C:\\Q\\QUENDRAL.EXE\"IN.TXT", "IN.TXT"},
      {"QUENDRAL.EXE\tIN.TXT", "\tIN.TXT"},
      {"QUENDRAL.EXE", ""},
      {"\"unclosed quote IN.TXT", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(CommandTail(c.line), c.tail) << c.line;
}

// Every argument of a tail, as the Windows port takes them.
template <typename C>
std::vector<std::basic_string<C>> Args(const C* tail) {
  std::vector<std::basic_string<C>> out;
  uint32_t count = CommandArgCount(tail);
  for (uint32_t n = 1; n <= count + 1; ++n) {
    C buf[64];
    size_t len = 99;
    bool has = CommandArg(tail, n, buf, 64, len);
    EXPECT_EQ(has, n <= count) << "argument " << n;
    if (has) out.emplace_back(buf, len < 64 ? len : 64);
  }
  return out;
}

TEST(CommandArg, SplitAsTheMicrosoftCRunTimeDoes) {
  struct {
    const char* tail;
    std::vector<std::string> args;
  } cases[] = {
      {" IN.TXT OUT.TXT 2", {"IN.TXT", "OUT.TXT", "2"}},
      {"\tIN.TXT\t \t  OUT.TXT  ", {"IN.TXT", "OUT.TXT"}},
      {" \"My Letter.txt\" out.txt", {"My Letter.txt", "out.txt"}},
      {" \"abc\" d e", {"abc", "d", "e"}},
      {" a\\\\b d\"e f\"g h", {"a\\\\b", "de fg", "h"}},  // backslashes before no quote
      {" a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},          // 2n+1: n and a literal quote
      {" a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},  // 2n: n and the quote opens
      {" a\"b\"\" c d", {"ab\" c d"}},                    // "" inside quotes: one quote
      {" \"\" x", {"", "x"}},                             // an empty argument counts
      {" a \"\" b", {"a", "", "b"}},
      {" \"unclosed tail", {"unclosed tail"}},
      {" \\ \\\\", {"\\", "\\\\"}},
      {" C:\\Dir\\ out", {"C:\\Dir\\", "out"}},  // a trailing backslash stays
      {" \"C:\\Dir\\\\\" out", {"C:\\Dir\\", "out"}},
      {" \x01IN", {"\x01IN"}},  // only blanks and tabs separate
      {" \xe9t\xe9.txt \xff", {"\xe9t\xe9.txt", "\xff"}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Args(c.tail), c.args) << c.tail;
}

TEST(CommandArg, WideCharactersAndArgumentsLongerThanTheBuffer) {
  std::vector<std::u16string> wide = {u"Мой файл.txt", u"out.txt"};
  EXPECT_EQ(Args(u" \"Мой файл.txt\" out.txt"), wide);
  // The whole length is given even where the buffer holds less.
  std::string tail = " " + std::string(300, 'a') + " B";
  char buf[16];
  size_t len = 0;
  ASSERT_TRUE(CommandArg(tail.c_str(), 1, buf, sizeof buf, len));
  EXPECT_EQ(len, 300u);
  ASSERT_TRUE(CommandArg(tail.c_str(), 2, buf, sizeof buf, len));
  EXPECT_EQ(std::string(buf, len), "B");
}

TEST(LongPathForm, DrivePathsAndNetworkPathsReachPastMaxPath) {
  struct {
    const char* full;
    const char* form;
  } cases[] = {
      {"C:\\deep\\name.txt", "\\\\?\\C:\\deep\\name.txt"},
      {"\\\\server\\share\\x", "\\\\?\\UNC\\server\\share\\x"},
      {"\\\\?\\C:\\x", "\\\\?\\C:\\x"},
      {"\\\\.\\NUL", "\\\\.\\NUL"},
  };
  for (const auto& c : cases) {
    char out[64];
    ASSERT_TRUE(LongPathForm(c.full, out, sizeof out)) << c.full;
    EXPECT_STREQ(out, c.form);
  }
  char small[8];
  EXPECT_FALSE(LongPathForm("C:\\deep\\name.txt", small, sizeof small));
}

// The long form is chosen by the length of the full path, not of the name:
// a short relative name from a current directory just short of MAX_PATH
// leads past it.
TEST(PathForWindows, TheFullPathsLengthChoosesTheLongForm) {
  std::string deepDir = "D:\\" + std::string(240, 'D') + "\\";
  std::string shortName = "nnnnnnnnnnnnnnnnnnnn.txt";
  std::string justShort = "C:\\" + std::string(kWinMaxPath - 4, 'x');
  struct {
    std::string name;
    std::string full;
    bool longForm;
  } cases[] = {
      {shortName, deepDir + shortName, true},            // 267 characters in all
      {"IN.TXT", "D:\\WORK\\IN.TXT", false},             // short, and so is its full path
      {justShort, justShort, false},                     // 259 characters: still Windows' own
      {justShort + "y", justShort + "y", true},          // 260: MAX_PATH
      {deepDir + shortName, deepDir + shortName, true},  // long as given, too
  };
  for (const auto& c : cases) {
    char out[512];
    const char* got =
        PathForWindows(c.name.c_str(), c.full.c_str(), c.full.size(), out, sizeof out);
    if (c.longForm) {
      EXPECT_EQ(got, out) << c.name;
      EXPECT_EQ(std::string(got), "\\\\?\\" + c.full) << c.name;
    } else {
      EXPECT_EQ(got, c.name.c_str()) << c.name;
    }
  }
  // A full path whose long form does not fit stays the name.
  std::string deep = deepDir + shortName;
  char small[16];
  EXPECT_EQ(PathForWindows(shortName.c_str(), deep.c_str(), deep.size(), small, sizeof small),
            shortName.c_str());
}

TEST(EnvEntryIs, NameWithoutLetterCaseUpToTheEqualsSign) {
  struct {
    const char* entry;
    const char* name;
    bool is;
  } cases[] = {
      {"PATH=C:\\", "PATH", true},   {"Path=C:\\", "PATH", true},     {"path=", "PATH", true},
      {"PATHX=C:\\", "PATH", false}, {"XPATH=C:\\", "PATH", false},   {"PAT=C:\\", "PATH", false},
      {"PATH", "PATH", false},       {"=C:=C:\\WORK", "PATH", false}, {"=C:=C:\\WORK", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EnvEntryIs(c.entry, c.name), c.is) << c.entry;
}

TEST(DriveOf, LetterOfAFullPathInUpperCase) {
  EXPECT_EQ(DriveOf("c:\\WORK"), 'C');
  EXPECT_EQ(DriveOf("Z:"), 'Z');
  EXPECT_EQ(DriveOf("\\\\server\\share"), 0);
  EXPECT_EQ(DriveOf("1:\\"), 0);
  EXPECT_EQ(DriveOf(""), 0);
  char var[4];
  DriveDirVar('d', var);
  EXPECT_STREQ(var, "=D:");
}

}  // namespace

TEST(Utf8WholeLength, ACharacterCutAtTheEndWaitsForTheNextPiece) {
  struct Row {
    const char* bytes;
    size_t whole;
  };
  const Row rows[] = {
      {"", 0},
      {"abc", 3},
      {"R\xc3\xa9sum\xc3\xa9", 8},  // whole two-byte characters
      {"R\xc3", 1},                 // a two-byte lead alone
      {"\xe5\x87", 0},              // three-byte character, two bytes of it
      {"x\xe5\x87\xba", 4},         // whole
      {"x\xf0\x9f\x98", 1},         // four-byte character, three bytes of it
      {"x\xf0\x9f\x98\x80", 5},     // whole
      {"x\x80\x80\x80", 4},         // continuation bytes with no lead: as they are
      {"x\xff", 2},                 // a byte that begins no sequence
  };
  for (const Row& r : rows) {
    size_t n = strlen(r.bytes);
    EXPECT_EQ(Utf8WholeLength(reinterpret_cast<const uint8_t*>(r.bytes), n), r.whole)
        << "bytes: " << testing::PrintToString(std::string(r.bytes, n));
  }
}
