// The Windows port's pure parts, tested on any host: the Win32 error table,
// its reading of the command line and the environment block, and the
// decisions and paths of its identity checks and its edit in place, and
// the decisions of its console.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/console_rules.h"
#include "platform/win/host_errors.h"
#include "platform/win/host_text.h"
#include "platform/win/in_place_rules.h"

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
      {80, HostOp::kCreate, 5, "no free name for the new file of an edit"},
      {1176, HostOp::kCreate, 5, "ReplaceFileW could not move the new file"},
      {1177, HostOp::kCreate, 5, "ReplaceFileW could not move the new file, the original kept"},
      {1921, HostOp::kOpen, 3, "too many links in a name"},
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

// The tail starts right after the name and keeps its separator, blank or tab. A quoted name ends
// at its closing quote even if no blank follows; without a closing quote the name takes the whole
// line and the tail is empty.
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
  // Arguments count from 1. The loop goes one past the count on purpose, so that CommandArg must
  // also refuse the first number that has no argument; the two functions have to agree on where
  // the tail ends.
  for (uint32_t n = 1; n <= count + 1; ++n) {
    C buf[64];
    // Larger than the buffer and than any argument in the cases: a call that succeeds without
    // setting the length yields 64 characters and fails the comparison.
    size_t len = 99;
    bool has = CommandArg(tail, n, buf, 64, len);
    EXPECT_EQ(has, n <= count) << "argument " << n;
    // CommandArg may report more than the buffer holds, so the length is capped to keep the copy
    // inside buf.
    if (has) out.emplace_back(buf, len < 64 ? len : 64);
  }
  return out;
}

// Backslashes are special only in front of a quote. In the quoted C:\Dir case two of them precede
// the closing quote: they give one backslash, and the quote still closes. A doubled quote inside
// quotes gives one quote and leaves the quoting open, which is why " c d" stays in the same
// argument there.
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

// The same templates serve char16_t text, so the splitting rules must not depend on the width of a
// character.
TEST(CommandArg, WideCharactersAndArgumentsLongerThanTheBuffer) {
  std::vector<std::u16string> wide = {u"Мой файл.txt", u"out.txt"};
  EXPECT_EQ(Args(u" \"Мой файл.txt\" out.txt"), wide);
  // The whole length is given even where the buffer holds less.
  std::string tail = " " + std::string(300, 'a') + " B";
  char buf[16];
  size_t len = 0;
  // An argument that is too long still counts as found: the call returns true with len 300 for a
  // buffer of 16. A caller must compare len with its capacity before it reads the buffer.
  ASSERT_TRUE(CommandArg(tail.c_str(), 1, buf, sizeof buf, len));
  EXPECT_EQ(len, 300u);
  // The cut first argument does not disturb the search for the second one.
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
  // The long form needs 20 characters and a terminator; 8 cannot hold them, and the call reports
  // that by returning false.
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
  // The full path's own length chooses, whatever number the caller has at
  // hand; GetFullPathName's result only says whether the full path is there.
  char out[512];
  EXPECT_EQ(PathForWindows(shortName.c_str(), deep.c_str(), shortName.size(), out, sizeof out),
            out);
  EXPECT_EQ(PathForWindows(shortName.c_str(), deep.c_str(), 0, out, sizeof out), shortName.c_str());
  EXPECT_EQ(PathForWindows(shortName.c_str(), deep.c_str(), sizeof out, out, sizeof out),
            shortName.c_str());
}

// The whole name must match, so PATHX, XPATH and PAT all fail against PATH, and an entry without
// an equals sign is no match. Entries that begin with "=" do not match even an empty name.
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

// 0 stands for a path without a drive letter: a network path, a digit before the colon, or an
// empty text.
TEST(DriveOf, LetterOfAFullPathInUpperCase) {
  EXPECT_EQ(DriveOf("c:\\WORK"), 'C');
  EXPECT_EQ(DriveOf("Z:"), 'Z');
  EXPECT_EQ(DriveOf("\\\\server\\share"), 0);
  EXPECT_EQ(DriveOf("1:\\"), 0);
  EXPECT_EQ(DriveOf(""), 0);
  // Exactly enough for "=", the letter, ":" and the terminator. Windows keeps the current
  // directory of each drive under such names, as in the entry "=C:=C:\WORK" above.
  char var[4];
  DriveDirVar('d', var);
  EXPECT_STREQ(var, "=D:");
}

TEST(FileIds, VolumeZeroMatchesAnyForARefusalAndNothingForAnEdit) {
  const FileId file = {0x44000000, 0, 0x534541};
  struct {
    FileId other;
    bool may;   // MayBeSameFile: the identity checks refuse
    bool same;  // SameFileId: an edit goes on
    const char* why;
  } cases[] = {
      {{0x44000000, 0, 0x534541}, true, true, "the same volume and index"},
      {{0, 0, 0x534541}, true, false, "Wine's redirected handle: no volume, the inode"},
      {{0x45000000, 0, 0x534541}, false, false, "the same index on another volume"},
      {{0x44000000, 0, 0x534542}, false, false, "another file of the volume"},
      {{0x44000000, 1, 0x534541}, false, false, "a 128-bit ID that differs above 64 bits"},
      {{0, 0, 0x534542}, false, false, "no volume and another inode"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayBeSameFile(file, c.other), c.may) << c.why;
    EXPECT_EQ(MayBeSameFile(c.other, file), c.may) << c.why << " (turned round)";
    EXPECT_EQ(SameFileId(file, c.other), c.same) << c.why;
  }
}

TEST(SameFileUnchanged, TheNameTheIdentitySizeAndLastWriteTime) {
  const FileFacts opened = {{7, 0, 100}, 4096, 133000000000000000};
  FileFacts touched = opened;
  touched.lastWrite += 10000000;
  FileFacts longer = opened;
  longer.size += 1;
  struct {
    FileId atName;
    FileFacts now;
    bool unchanged;
    const char* why;
  } cases[] = {
      {{7, 0, 100}, opened, true, "the same file, as it was"},
      {{7, 0, 101}, opened, false, "the name given to another file"},
      {{0, 0, 100}, opened, false, "a name whose volume is not known"},
      {{7, 0, 100}, touched, false, "its last write time set"},
      {{7, 0, 100}, longer, false, "its size changed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFileUnchanged(opened, c.atName, c.now), c.unchanged) << c.why;
  }
}

// ReplaceFileW's failures as Windows documents them, judged by what the two
// names hold: the new bytes are never removed where they are the only copy.
TEST(DecideReplaceFailure, TheOnlyCopyIsNeverRemoved) {
  using A = AtName;
  using R = ReplaceFailure;
  struct {
    A name;
    A pending;
    R what;
    const char* why;
  } cases[] = {
      {A::kOriginal, A::kNewFile, R::kOriginalStands, "refused before anything moved"},
      {A::kNothing, A::kNewFile, R::kMoveNewFile,
       "ERROR_UNABLE_TO_MOVE_REPLACEMENT: the original gone, the new file under its own name"},
      {A::kNewFile, A::kNothing, R::kReplaced, "the new file reached the name after all"},
      {A::kNewFile, A::kUnknown, R::kReplaced, "the name holds the new file, whatever else"},
      {A::kOther, A::kNewFile, R::kKeepNewFile, "another file took the name meanwhile"},
      {A::kUnknown, A::kNewFile, R::kKeepNewFile, "the name cannot be looked at"},
      {A::kNothing, A::kUnknown, R::kKeepNewFile, "the new file's name cannot be looked at"},
      {A::kOriginal, A::kUnknown, R::kKeepNewFile, "what cannot be told is not removed"},
      {A::kOriginal, A::kNothing, R::kLeaveAsIs, "the new file gone: the original stands"},
      {A::kOriginal, A::kOther, R::kLeaveAsIs, "another file under the new file's name"},
      {A::kNothing, A::kNothing, R::kLeaveAsIs, "neither is left: nothing to do"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecideReplaceFailure(c.name, c.pending), c.what) << c.why;
}

TEST(PathRootLength, DrivesSharesVolumesAndDevices) {
  struct {
    const char* path;
    size_t root;
  } cases[] = {
      {"\\\\?\\C:\\a\\b.txt", 7},
      {"\\\\?\\C:\\", 7},
      {"\\\\?\\C:", 6},  // the drive alone: the path is its root
      {"\\\\?\\UNC\\server\\share\\a.txt", 21},
      {"\\\\?\\UNC\\server\\share", 20},
      {"\\\\?\\UNC\\server", 0},  // no share
      {"\\\\?\\UNC\\\\share\\a", 0},
      {"\\\\?\\Volume{1234}\\a.txt", 17},
      {"\\\\.\\NUL", 7},
      {"\\\\?\\\\x", 0},
      {"C:\\a.txt", 0},  // not in long form
      {"\\\\server\\share\\a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PathRootLength(c.path, strlen(c.path)), c.root) << c.path;
}

TEST(CollapseDots, AsWindowsTakesTheComponentsOfAName) {
  struct {
    const char* path;
    const char* collapsed;
  } cases[] = {
      {"\\\\?\\C:\\a\\b.txt", "\\\\?\\C:\\a\\b.txt"},
      {"\\\\?\\C:\\a\\.\\b\\..\\c.txt", "\\\\?\\C:\\a\\c.txt"},
      {"\\\\?\\C:\\a\\..\\..\\..\\b", "\\\\?\\C:\\b"},  // never above the root
      {"\\\\?\\C:\\a\\\\b\\", "\\\\?\\C:\\a\\b"},
      {"\\\\?\\C:\\a\\..", "\\\\?\\C:\\"},
      {"\\\\?\\UNC\\srv\\sh\\x\\..\\y", "\\\\?\\UNC\\srv\\sh\\y"},
      {"\\\\?\\C:\\..x\\...\\.y", "\\\\?\\C:\\..x\\...\\.y"},  // names, not dots
  };
  for (const auto& c : cases) {
    std::string p = c.path;
    size_t n = CollapseDots(&p[0], p.size(), PathRootLength(p.c_str(), p.size()));
    EXPECT_EQ(p.substr(0, n), c.collapsed) << c.path;
  }
}

TEST(SamePathText, LettersOfEitherCase) {
  EXPECT_TRUE(SamePathText("\\\\?\\D:\\W\\a.txt", "\\\\?\\d:\\w\\A.TXT"));
  EXPECT_FALSE(SamePathText("\\\\?\\D:\\W\\a.txt", "\\\\?\\D:\\W\\a.txt2"));
  EXPECT_FALSE(SamePathText("\\\\?\\D:\\W\\LONGNA~1.TXT", "\\\\?\\D:\\W\\longname.txt"));
  EXPECT_FALSE(SamePathText("\\\\?\\D:\\W\\\xe9.txt", "\\\\?\\D:\\W\\\xc9.txt"));  // beyond ASCII
}

// Reparse data as FSCTL_GET_REPARSE_POINT gives it: the header, the
// offsets of the substitute and print names, a symbolic link's flags, then
// the names in UTF-16.
std::vector<uint8_t> ReparseData(uint32_t tag, const std::u16string& target, bool relative) {
  bool link = tag == kReparseTagSymlink;
  std::vector<uint8_t> d;
  auto u16 = [&](size_t v) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(tag >> (8 * i)));
  size_t bytes = 2 * target.size();
  u16((link ? 12 : 8) + 2 * bytes);
  u16(0);
  u16(0);      // the substitute name at the start of the names
  u16(bytes);  // its length in bytes
  u16(bytes);  // the print name after it, the same text
  u16(bytes);
  if (link) {
    for (int i = 0; i < 4; ++i) d.push_back(i == 0 && relative ? 1 : 0);
  }
  for (int twice = 0; twice < 2; ++twice) {
    for (char16_t c : target) u16(c);
  }
  return d;
}

TEST(LinkTarget, JunctionsAndAbsoluteRelativeAndRootedSymbolicLinks) {
  const std::string folder = "\\\\?\\C:\\Users\\me\\";  // the link's folder
  const std::string rest = "\\b.txt";                   // after the link
  struct {
    uint32_t tag;
    std::u16string target;
    bool relative;
    const char* path;  // nullptr: not followed
  } cases[] = {
      {kReparseTagMountPoint, u"\\??\\D:\\Data", false, "\\\\?\\D:\\Data\\b.txt"},
      {kReparseTagSymlink, u"\\??\\UNC\\srv\\sh\\x", false, "\\\\?\\UNC\\srv\\sh\\x\\b.txt"},
      {kReparseTagSymlink, u"..\\you\\x", true, "\\\\?\\C:\\Users\\me\\..\\you\\x\\b.txt"},
      {kReparseTagSymlink, u"\\Temp", true, "\\\\?\\C:\\Temp\\b.txt"},
      {kReparseTagMountPoint, u"\\??\\Volume{1234}\\", false, "\\\\?\\Volume{1234}\\\\b.txt"},
      {kReparseTagSymlink, u"\\Device\\HarddiskVolume1\\x", false, nullptr},
      {kReparseTagMountPoint, u"D:\\x", false, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data = ReparseData(c.tag, c.target, c.relative);
    ReparseLink link;
    ASSERT_TRUE(ReadReparseLink(data.data(), data.size(), link));
    EXPECT_EQ(link.tag, c.tag);
    EXPECT_EQ(link.relative, c.relative);
    char out[128];
    size_t n = LinkTarget(link, folder.c_str(), folder.size(), 7, rest.c_str(), rest.size(), out,
                          sizeof out);
    if (c.path == nullptr) {
      EXPECT_EQ(n, 0u) << "a target of another form";
    } else {
      EXPECT_EQ(std::string(out, n), c.path);
    }
  }
  // A path that does not fit is no target.
  std::vector<uint8_t> data = ReparseData(kReparseTagMountPoint, u"\\??\\D:\\Data", false);
  ReparseLink link;
  ASSERT_TRUE(ReadReparseLink(data.data(), data.size(), link));
  char small[12];
  EXPECT_EQ(LinkTarget(link, folder.c_str(), folder.size(), 7, rest.c_str(), rest.size(), small,
                       sizeof small),
            0u);
}

TEST(ReadReparseLink, OnlyLinksWhoseDataHoldsTogether) {
  std::vector<uint8_t> good = ReparseData(kReparseTagSymlink, u"\\??\\C:\\x", false);
  ReparseLink link;
  EXPECT_TRUE(ReadReparseLink(good.data(), good.size(), link));
  std::vector<uint8_t> cloud = ReparseData(0x9000001A, u"\\??\\C:\\x", false);  // a cloud file
  EXPECT_FALSE(ReadReparseLink(cloud.data(), cloud.size(), link));
  EXPECT_FALSE(ReadReparseLink(good.data(), good.size() - 2, link));  // a name cut short
  EXPECT_FALSE(ReadReparseLink(good.data(), 6, link));                // no header
  std::vector<uint8_t> odd = good;
  odd[10] = 3;  // a substitute name of an odd number of bytes
  EXPECT_FALSE(ReadReparseLink(odd.data(), odd.size(), link));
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

TEST(JoinConsolePiece, ACharacterCutBetweenWritesIsWrittenWholeWithTheNext) {
  // UTF-8 characters of two, three and four bytes; every way of cutting the
  // text into three writes gives the console the whole text, in pieces that
  // each end on a whole character.
  const std::string text = "caf\xc3\xa9 \xe5\x87\xba \xf0\x9f\x98\x80!";
  auto utf8 = [](const uint8_t* p, size_t n) { return Utf8WholeLength(p, n); };
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t a = 0; a <= text.size(); ++a) {
    for (size_t b = a; b <= text.size(); ++b) {
      ConsoleCarry carry = {};
      std::string shown;
      const size_t cuts[] = {0, a, b, text.size()};
      for (int i = 0; i < 3; ++i) {
        uint8_t joined[sizeof carry.bytes + 64];
        size_t whole =
            JoinConsolePiece(carry, bytes + cuts[i], cuts[i + 1] - cuts[i], joined, utf8);
        EXPECT_EQ(Utf8WholeLength(joined, whole), whole) << a << " " << b;
        shown.append(reinterpret_cast<const char*>(joined), whole);
      }
      EXPECT_EQ(shown, text) << "cut at " << a << " and " << b;
      EXPECT_EQ(carry.len, 0u);
    }
  }
  // A double-byte code page: a lead byte at the end of a write waits.
  auto dbcs = [](const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n && i + (p[i] >= 0x81 ? 2 : 1) <= n) i += p[i] >= 0x81 ? 2 : 1;
    return i;
  };
  ConsoleCarry carry = {};
  uint8_t joined[16];
  const uint8_t first[] = {'a', 0x93};
  const uint8_t second[] = {0xfa, 'b'};
  EXPECT_EQ(JoinConsolePiece(carry, first, sizeof first, joined, dbcs), 1u);
  EXPECT_EQ(carry.len, 1u);
  ASSERT_EQ(JoinConsolePiece(carry, second, sizeof second, joined, dbcs), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(joined), 3),
            "\x93\xfa"
            "b");
}

TEST(ConsoleTextCodePage, TheProgramsOwnNeverTheConsolesOrTheOemOne) {
  struct {
    uint32_t ansi, oem, console;
  } rows[] = {
      {1252, 850, 850},    // Western Europe: the console in the OEM code page
      {1252, 437, 65001},  // a console switched to UTF-8 (chcp 65001)
      {65001, 437, 437},   // the program's manifest asks for UTF-8
      {932, 932, 437},     // Japanese, the console switched to 437
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ConsoleTextCodePage(r.ansi, r.oem, r.console), r.ansi) << r.ansi;
  }
}

TEST(IsBreakEvent, CtrlCAndCtrlBreakEndTheRunTheOthersGoToWindows) {
  // CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, two unused values,
  // CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT.
  const bool taken[] = {true, true, false, false, false, false, false};
  for (uint32_t event = 0; event < 7; ++event) {
    EXPECT_EQ(IsBreakEvent(event), taken[event]) << event;
  }
  EXPECT_STREQ(BreakEventName(kCtrlCEvent), "Ctrl-C");
  EXPECT_STREQ(BreakEventName(kCtrlBreakEvent), "Ctrl-Break");
}
