// Error reporting: the screen line, the run-time error line, the pending
// result and standard output's buffer, on the in-memory machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "end/checkio.h"
#include "end/fatal.h"
#include "end/messages.h"
#include "end/runend.h"
#include "end/statuses.h"
#include "files/files.h"
#include "io/locations.h"
#include "io/stdout.h"
#include "io/steps.h"
#include "shortstr_text.h"
#include "test_platform.h"

namespace {

class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

TEST_F(ErrorsTest, FatalErrorShowsOneLineAndEndsWithErrCode) {
  struct {
    std::string message;
    uint16_t errCode;
    std::string line;
    int status;
  } cases[] = {
      {"", 0, "Error: ", 0},
      {"Disk is write-protected", 150, "Error: Disk is write-protected", 150},
      // Cut to the port's cap: 79 on DOS; whole where the screen is a line.
      {std::string(100, 'm'), 300,
       "Error: " + std::string(kFatalMessageCap < 100 ? kFatalMessageCap : 100, 'm'), 44},
      {std::string("a\r\n\a\tb\0c", 9), 256, std::string("Error: a\r\n\a\tb\0c", 16), 0},
  };
  for (const auto& c : cases) {
    ResetMachine();
    ErrCode = c.errCode;
    EXPECT_TRUE(EndsRun([&] { FatalError(Host(c.message)); }));
    EXPECT_TRUE(Machine.shown) << c.message;
    EXPECT_EQ(ScreenLine(), c.line) << c.message;
    EXPECT_EQ(Machine.status, c.status) << c.message;
    EXPECT_EQ(Machine.out, "") << "the line goes to the screen only";
  }
}

TEST_F(ErrorsTest, RuntimeErrorLineFollowsAllBufferedText) {
  OutZ("some text");
  OutLineEnd();
  OutDone();
  EXPECT_EQ(Machine.out, "") << "a file is written only when the buffer fills";
  EXPECT_TRUE(EndsRun([] { RuntimeErrorExit(3, kLocToSrcDir); }));
  EXPECT_EQ(Machine.out, "some text\r\nRuntime error 003 at 0001:0008.\r\n");
  EXPECT_EQ(Machine.status, 3);
  EXPECT_FALSE(Machine.shown) << "the screen is not touched";
}

TEST_F(ErrorsTest, RuntimeErrorStatusIsTheLowByteAndDigitsAreThree) {
  EXPECT_TRUE(EndsRun([] { RuntimeErrorExit(203, Loc(0xABCD, 0x00EF)); }));
  EXPECT_EQ(Machine.out, "Runtime error 203 at ABCD:00EF.\r\n");
  EXPECT_EQ(Machine.status, 203);
}

// The last bytes of the report lost at a normal end make it a failure; a run
// that already ends with a failure keeps its own status and line.
TEST_F(ErrorsTest, FailedFinalWriteFailsOnlyANormalEnd) {
  struct {
    const char* name;
    void (*end)();
    size_t room;
    std::string out;
    int status;
  } cases[] = {
      {"normal end written out", [] { EndRun(0); }, 100, "held", 0},
      {"normal end cut short", [] { EndRun(0); }, 2, "heRuntime error 101 at 0004:0001.\r\n", 101},
      {"error end cut short", [] { EndRun(21); }, 2, "he", 21},
      {"break cut short", [] { BreakHandler(); }, 0, "", 255},
      {"run-time error cut short", [] { RuntimeErrorExit(3, kLocToSrcDir); }, 0,
       "Runtime error 003 at 0001:0008.\r\n", 3},
  };
  for (const auto& c : cases) {
    ResetMachine();
    Machine.outRoom = c.room;
    OutZ("held");
    EXPECT_TRUE(EndsRun(c.end)) << c.name;
    EXPECT_EQ(Machine.out, c.out) << c.name;
    EXPECT_EQ(Machine.status, c.status) << c.name;
  }
}

TEST_F(ErrorsTest, BreakEndsWith255AndNoLine) {
  EXPECT_TRUE(EndsRun([] { BreakHandler(); }));
  EXPECT_EQ(Machine.status, 255);
  EXPECT_EQ(Machine.out, "");
}

TEST_F(ErrorsTest, PendingCodeSurvivesSuccessfulStepsAndDropsText) {
  NoteIo(3);
  NoteIo(0);
  OutZ("dropped");
  OutDone();
  EXPECT_EQ(PendingIoResult, 3);
  EXPECT_TRUE(EndsRun([] { IoAbortCheck(kLocUsage); }));
  EXPECT_EQ(Machine.out, "Runtime error 003 at 0001:0003.\r\n");
}

TEST_F(ErrorsTest, LaterFailureReplacesThePendingCode) {
  NoteIo(2);
  NoteIo(103);
  EXPECT_EQ(TakeIoResult(), 103);
  EXPECT_EQ(PendingIoResult, 0);
  IoAbortCheck(kLocUsage);  // nothing pending: returns
}

TEST_F(ErrorsTest, DeviceGetsEveryStatementAtOnce) {
  Machine.outIsDevice = true;
  OutZ("one");
  EXPECT_EQ(Machine.out, "");
  OutDone();
  EXPECT_EQ(Machine.out, "one");
}

TEST_F(ErrorsTest, FileGetsTheBufferWhenItFills) {
  std::string text(130, 'a');
  OutZ(text.c_str());
  EXPECT_EQ(Machine.out, std::string(128, 'a'));
  OutFlush();
  EXPECT_EQ(Machine.out, text);
}

TEST_F(ErrorsTest, ShortWriteOfTheBufferLeaves101) {
  Machine.outRoom = 10;
  std::string text(200, 'b');
  OutZ(text.c_str());
  EXPECT_EQ(PendingIoResult, 101);
  EXPECT_EQ(Machine.out, std::string(10, 'b'));
  EXPECT_TRUE(EndsRun([] { IoAbortCheck(kLocNumUseStrLine); }));
  EXPECT_EQ(Machine.status, 101);
}

TEST_F(ErrorsTest, IoMessagesNameTheFilesAndOnlyTheTableHasRows) {
  const HostStr& src = Host("IN.TXT");
  const HostStr& dest = Host("OUT.TXT");
  struct {
    uint16_t code;
    const char* message;  // nullptr: no row
  } cases[] = {
      {1, "Invalid function number"},
      {2, "File not found"},
      {3, "Invalid directory specification"},
      {4, "Too many open files"},
      {5, "Can't Write File OUT.TXT"},
      {15, "Invalid drive number"},
      {103, "File not open IN.TXT"},
      {150, "Disk is write-protected"},
      {152, "Drive not ready"},
      {162, "Hardware failure"},
      {153, nullptr},
      {155, nullptr},
      {7, nullptr},
      {0, nullptr},
      {200, nullptr},
  };
  for (const auto& c : cases) {
    static HostStr message;
    bool has = IoMessage(c.code, src, dest, message);
    EXPECT_EQ(has, c.message != nullptr) << c.code;
    if (has && c.message != nullptr) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(message.bytes), message.len), c.message);
    }
  }
}

// The user guide's list of the messages of I/O failures ("| 158 |
// `Error: Sector Not Found` |"), read from doc/guide.md.
std::map<uint16_t, std::string> GuideMessages() {
  std::ifstream guide(QUENDRAL_GUIDE);
  EXPECT_TRUE(guide.good()) << QUENDRAL_GUIDE;
  std::map<uint16_t, std::string> rows;
  std::regex row(R"(^\| ([0-9]+) \| `Error: (.*)` \|$)");
  bool inside = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.rfind("#", 0) == 0) inside = line == "### Messages of I/O failures";
    std::smatch m;
    if (inside && std::regex_match(line, m, row)) {
      uint16_t code = static_cast<uint16_t>(std::stoi(m[1]));
      EXPECT_EQ(rows.count(code), 0u) << "the guide lists " << code << " twice";
      rows[code] = m[2];
    }
  }
  return rows;
}

// Every code the program has a message for is in the guide with the same
// text, byte for byte, and the guide lists no other: the page a user looks
// a message up in cannot drift from the program.
TEST_F(ErrorsTest, TheGuideListsEveryMessageAsTheProgramWritesIt) {
  std::map<uint16_t, std::string> guide = GuideMessages();
  ASSERT_FALSE(guide.empty()) << "no rows under \"Messages of I/O failures\"";
  const std::string src = "<source>";
  const std::string dest = "<destination>";
  size_t found = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    static HostStr message;
    bool has = IoMessage(static_cast<uint16_t>(code), Host(src), Host(dest), message);
    auto row = guide.find(static_cast<uint16_t>(code));
    ASSERT_EQ(has, row != guide.end()) << "code " << code;
    if (!has) continue;
    ++found;
    // NAME in the guide stands for the destination's name (5) or the
    // source's (103).
    std::string text = Text(message);
    std::string name = code == 5 ? dest : src;
    size_t at = text.find(name);
    if (at != std::string::npos) text.replace(at, name.size(), "NAME");
    EXPECT_EQ(text, row->second) << "code " << code;
  }
  EXPECT_EQ(found, guide.size());
}

// The first cells of the rows of the guide's table of exit statuses.
std::vector<std::string> GuideStatuses() {
  std::ifstream guide(QUENDRAL_GUIDE);
  std::vector<std::string> cells;
  bool inside = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.rfind("#", 0) == 0) inside = line == "### Exit statuses";
    if (inside && line.rfind("| ", 0) == 0) cells.push_back(line.substr(2, line.find(" |") - 2));
  }
  if (cells.size() >= 2) cells.erase(cells.begin(), cells.begin() + 2);  // the head and its rule
  return cells;
}

// Every status the system names has its row in the guide's table, and every
// row of one status there is a status the system gives: 0, a named status,
// or an I/O result code.
TEST_F(ErrorsTest, TheGuideListsTheNamedExitStatuses) {
  std::vector<std::string> rows = GuideStatuses();
  ASSERT_FALSE(rows.empty()) << "no rows under \"Exit statuses\"";
  const unsigned named[] = {kStatusDestinationNotSet, kStatusConfigMissing, kStatusLabelError,
                            kStatusSelfCopy,          kStatusTooLarge,      kStatusOldProcessor,
                            kRuntimeNoMemory,         kStatusBreak};
  for (unsigned status : named) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::to_string(status)), rows.end())
        << "the guide has no row for status " << status;
  }
  const unsigned codes[] = {kIoPathNotFound, kIoAccessDenied,   kIoShortRead,    kIoShortWrite,
                            kIoFileNotOpen,  kIoWriteProtected, kIoDriveNotReady};
  for (const std::string& row : rows) {
    if (row.find_first_not_of("0123456789") != std::string::npos) continue;  // a range, a list
    unsigned status = static_cast<unsigned>(std::stoul(row));
    bool known = status == 0 ||
                 std::find(std::begin(named), std::end(named), status) != std::end(named) ||
                 std::find(std::begin(codes), std::end(codes), status) != std::end(codes);
    EXPECT_TRUE(known) << "the guide lists status " << status << ", which the system does not name";
  }
}

TEST_F(ErrorsTest, CheckIoReportsCodesWithAMessageAndLetsOthersPass) {
  StrAssign(DestName, Make("OUT.TXT"), 12);
  NoteIo(155);
  CheckIo();
  EXPECT_EQ(ErrCode, 155);
  EXPECT_EQ(PendingIoResult, 0);
  CheckIo();
  EXPECT_EQ(ErrCode, 0);
  NoteIo(5);
  EXPECT_TRUE(EndsRun([] { CheckIo(); }));
  EXPECT_EQ(ScreenLine(), "Error: Can't Write File OUT.TXT");
  EXPECT_EQ(Machine.status, 5);
}

}  // namespace
