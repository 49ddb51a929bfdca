#include "run/splitarg.h"

#include <gtest/gtest.h>

#include <string>

#include "shortstr_text.h"

namespace {

constexpr FileArgForm kDos = {"\\:", 67, 8, 4};
// The Linux program's own rule, as its port gives it.
constexpr FileArgForm kLinux = {
    kHostRules.dirSeparators, static_cast<HostLen>(kHostRules.dirPartLimit),
    static_cast<HostLen>(kHostRules.namePartLimit), static_cast<HostLen>(kHostRules.extPartLimit)};

TEST(SplitFileArg, DividesDirectoryNameAndExtension) {
  const std::string longDir = "C:\\" + std::string(70, 'd') + "\\";
  const std::string longLinuxDir = "/" + std::string(70, 'd') + "/";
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
      {longLinuxDir + "F.TXT", kLinux, longLinuxDir, "F", ".TXT"},
      // On Linux "/" alone separates.
      {"/tmp/work/in.txt", kLinux, "/tmp/work/", "in", ".txt"},
      {"/tmp/work/in.txt", kDos, "", "/tmp/wor", ".txt"},
      {"sub/", kLinux, "sub/", "", ""},
      // "\" and ":" are bytes of a Linux name: no drive, and only a trailing
      // "/" leaves no name (standard input or output).
      {"log-12:30.txt", kLinux, "", "log-12:30", ".txt"},
      {"/var/log/log-12:30.txt", kLinux, "/var/log/", "log-12:30", ".txt"},
      {"C:\\Test.Js", kLinux, "", "C:\\Test", ".Js"},
      {"D:DATA.TXT", kLinux, "", "D:DATA", ".TXT"},
      {"SUB\\A.B\\NAME", kLinux, "", "SUB\\A", ".B\\NAME"},
      {"OUT\\", kLinux, "", "OUT\\", ""},
      {"C:", kLinux, "", "C:", ""},
      {"a\\b:/c:d\\e.f", kLinux, "a\\b:/", "c:d\\e", ".f"},
      // Linux keeps the name and the extension whole.
      {"verylongname.text", kLinux, "", "verylongname", ".text"},
      {"out/archive.tar.gz", kLinux, "out/", "archive", ".tar.gz"},
      {std::string(200, 'n') + "." + std::string(54, 'e'), kLinux, "", std::string(200, 'n'),
       "." + std::string(54, 'e')},
      // Whole past 255 bytes: a deep directory and a long name.
      {std::string(3000, 'd') + "/" + std::string(1000, 'n') + ".txt", kLinux,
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
