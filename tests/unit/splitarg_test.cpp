#include "run/splitarg.h"

#include <gtest/gtest.h>

#include <string>

#include "shortstr_text.h"

namespace {

constexpr FileArgForm kDos = {"\\:", 67, 8, 4};
constexpr FileArgForm kPosix = {"\\:/", kHostStrCap, kHostStrCap, kHostStrCap};

TEST(SplitFileArg, DividesDirectoryNameAndExtension) {
  const std::string longDir = "C:\\" + std::string(70, 'd') + "\\";
  struct {
    std::string arg;
    FileArgForm form;
    std::string dir, name, ext;
  } cases[] = {
      {"Test.Js", kDos, "", "Test", ".Js"},
      {"C:\\Test.Js", kDos, "C:\\", "Test", ".Js"},
      {"Index.Htm", kDos, "", "Index", ".Htm"},
      {"verylongname.text", kDos, "", "verylong", ".tex"},
      {"archive.tar.gz", kDos, "", "archive", ".tar"},
      {"D:DATA.TXT", kDos, "D:", "DATA", ".TXT"},
      {"SUB\\A.B\\NAME", kDos, "SUB\\A.B\\", "NAME", ""},
      {"OUT\\", kDos, "OUT\\", "", ""},
      {"C:", kDos, "C:", "", ""},
      {".profile", kDos, "", "", ".pro"},
      {"", kDos, "", "", ""},
      // A directory part longer than the limit is cut; the name still comes
      // from after the whole directory part.
      {longDir + "F.TXT", kDos, longDir.substr(0, 67), "F", ".TXT"},
      {longDir + "F.TXT", kPosix, longDir, "F", ".TXT"},
      // On a POSIX host "/" separates too.
      {"/tmp/work/in.txt", kPosix, "/tmp/work/", "in", ".txt"},
      {"/tmp/work/in.txt", kDos, "", "/tmp/wor", ".txt"},
      // A POSIX host keeps the name and the extension whole.
      {"verylongname.text", kPosix, "", "verylongname", ".text"},
      {"out/archive.tar.gz", kPosix, "out/", "archive", ".tar.gz"},
      {std::string(200, 'n') + "." + std::string(54, 'e'), kPosix, "", std::string(200, 'n'),
       "." + std::string(54, 'e')},
      // Whole past 255 bytes: a deep directory and a long name.
      {std::string(3000, 'd') + "/" + std::string(1000, 'n') + ".txt", kPosix,
       std::string(3000, 'd') + "/", std::string(1000, 'n'), ".txt"},
  };
  for (const auto& c : cases) {
    static HostStr dir, name, ext, file;
    SplitFileArg(ViewOf(Host(c.arg)), c.form, dir, name, ext);
    EXPECT_EQ(Text(dir), c.dir) << c.arg;
    EXPECT_EQ(Text(name), c.name) << c.arg;
    EXPECT_EQ(Text(ext), c.ext) << c.arg;
    // The joined form, as the run opens the file: the same parts, cut alike.
    SplitFileArg(ViewOf(Host(c.arg)), c.form, dir, file);
    EXPECT_EQ(Text(dir), c.dir) << c.arg;
    EXPECT_EQ(Text(file), c.name + c.ext) << c.arg;
  }
}

}  // namespace
