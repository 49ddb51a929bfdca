#include "run/splitarg.h"

#include <gtest/gtest.h>

#include "shortstr_text.h"

#include <string>

namespace {

constexpr char kDos[] = "\\:";
constexpr char kPosix[] = "\\:/";

TEST(SplitFileArg, DividesDirectoryNameAndExtension) {
  const std::string longDir = "C:\\" + std::string(70, 'd') + "\\";
  struct {
    std::string arg;
    const char* seps;
    uint8_t limit;
    std::string dir, name, ext;
  } cases[] = {
      {"Test.Js", kDos, 67, "", "Test", ".Js"},
      {"C:\\Test.Js", kDos, 67, "C:\\", "Test", ".Js"},
      {"Index.Htm", kDos, 67, "", "Index", ".Htm"},
      {"verylongname.text", kDos, 67, "", "verylong", ".tex"},
      {"archive.tar.gz", kDos, 67, "", "archive", ".tar"},
      {"D:DATA.TXT", kDos, 67, "D:", "DATA", ".TXT"},
      {"SUB\\A.B\\NAME", kDos, 67, "SUB\\A.B\\", "NAME", ""},
      {"OUT\\", kDos, 67, "OUT\\", "", ""},
      {"C:", kDos, 67, "C:", "", ""},
      {".profile", kDos, 67, "", "", ".pro"},
      {"", kDos, 67, "", "", ""},
      // A directory part longer than the limit is cut; the name still comes
      // from after the whole directory part.
      {longDir + "F.TXT", kDos, 67, longDir.substr(0, 67), "F", ".TXT"},
      {longDir + "F.TXT", kPosix, 255, longDir, "F", ".TXT"},
      // On a POSIX host "/" separates too.
      {"/tmp/work/in.txt", kPosix, 255, "/tmp/work/", "in", ".txt"},
      {"/tmp/work/in.txt", kDos, 67, "", "/tmp/wor", ".txt"},
  };
  for (const auto& c : cases) {
    ShortStr dir, name, ext;
    SplitFileArg(Make(c.arg), c.seps, c.limit, dir, name, ext);
    EXPECT_EQ(Text(dir), c.dir) << c.arg;
    EXPECT_EQ(Text(name), c.name) << c.arg;
    EXPECT_EQ(Text(ext), c.ext) << c.arg;
  }
}

}  // namespace
