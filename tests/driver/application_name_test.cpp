// Which program path starting the driver names explicitly.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/application_name.h"
#include "driver/launched_driver.h"
#include "platform/platform.h"
#include "support/fixture_files.h"

namespace orvela {
namespace {

constexpr size_t kWholeLine = static_cast<size_t>(-1);

bool NothingExists(const char*) { return false; }

// The one file that exists for ExistsOnly; null: none.
const char* ExistingFile = nullptr;
bool ExistsOnly(const char* path) { return ExistingFile && std::strcmp(path, ExistingFile) == 0; }

TEST(DriverApplicationName, OnlyAnUnquotedDirectoryPathWithABlankIsNamed) {
  struct Case {
    const char* commandLine;
    const char* program;  // null: the command line alone names the program
  };
  const Case cases[] = {
      {"C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2 /X \"C:\\m\\a.mdx\"",
       "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe"},
      {"C:\\Program Files\\Winamp\\Plugins\\MDXDRV.EXE /A2", "C:\\Program Files\\Winamp\\Plugins\\MDXDRV.EXE"},
      {"C:\\Program Files\\mdxdrv.exe", "C:\\Program Files\\mdxdrv.exe"},
      {"C:\\Program Files\\mdxdrv.exe\t/A2", "C:\\Program Files\\mdxdrv.exe"},
      // Of several prefixes ending in ".exe ", none existing: the shortest.
      {"C:\\Program Files\\old.exe tools\\mdxdrv.exe /A2 \"x.mdx\"", "C:\\Program Files\\old.exe"},
      {"D:\\my drv/mdxdrv.Exe /A2", "D:\\my drv/mdxdrv.Exe"},
      // The song's path is always quoted; nothing inside it is taken for the program.
      {"C:\\Program Files\\mdxdrv.exe /A2 \"C:\\dir.exe x\\a.mdx\"", "C:\\Program Files\\mdxdrv.exe"},
      {"\"C:\\Program Files\\mdxdrv.exe\" /A2 \"a.mdx\"", nullptr},
      {"C:\\Plugins\\mdxdrv.exe /A2 \"C:\\my songs\\a.mdx\"", nullptr},
      {"mdxdrv.exe /A2 \"a.mdx\"", nullptr},
      {"my driver.exe /A2 \"a.mdx\"", nullptr},
      {"C:\\Program Files\\mdxdrv /A2 \"a.mdx\"", nullptr},
      {"C:\\Program Files\\mdxdrv.exe/A2 \"a.mdx\"", nullptr},
      {"C:\\Program Files\\mdxdrv.exec /A2", nullptr},
      {"C:\\Program Files\\\"mdxdrv.exe\" /A2", nullptr},
      {"", nullptr},
      {".exe", nullptr},
  };
  for (const Case& c : cases) {
    char out[260] = "junk";
    bool named = DriverApplicationName(c.commandLine, std::strlen(c.commandLine), &NothingExists, out, sizeof out);
    EXPECT_EQ(c.program != nullptr, named) << c.commandLine;
    EXPECT_STREQ(c.program ? c.program : "", out) << c.commandLine;
  }
}

// The candidates end in ".exe" before a blank or the end and are tried shortest first:
// the first that exists as a file is the program, and when none exists, the shortest.
// Only a program whose path holds a blank and a directory is named.
TEST(DriverApplicationName, TheShortestExistingCandidateIsTheProgram) {
  struct Case {
    const char* what;
    const char* commandLine;
    const char* existing;  // the one file there is; null: none
    const char* program;   // null: the command line alone names the program
  };
  const Case cases[] = {
      {"options holding .exe, the program without a blank",
       "C:\\mdxdrv\\mdxdrv.exe /A2 /Lc:\\tools\\x.exe /B", "C:\\mdxdrv\\mdxdrv.exe", nullptr},
      {"options holding .exe, none existing", "C:\\mdxdrv\\mdxdrv.exe /A2 /Lc:\\tools\\x.exe /B",
       nullptr, nullptr},
      {"options holding .exe, a program with a blank",
       "C:\\my drv\\mdxdrv.exe /A2 /Lc:\\tools\\x.exe /B", "C:\\my drv\\mdxdrv.exe",
       "C:\\my drv\\mdxdrv.exe"},
      {"options holding .exe, none existing, a program with a blank",
       "C:\\my drv\\mdxdrv.exe /A2 /Lc:\\tools\\x.exe /B", nullptr, "C:\\my drv\\mdxdrv.exe"},
      {"a directory name holding .exe", "C:\\Program Files\\old.exe tools\\mdxdrv.exe /A2",
       "C:\\Program Files\\old.exe tools\\mdxdrv.exe", "C:\\Program Files\\old.exe tools\\mdxdrv.exe"},
      {"a directory name holding .exe and a file of that name",
       "C:\\Program Files\\old.exe tools\\mdxdrv.exe /A2", "C:\\Program Files\\old.exe",
       "C:\\Program Files\\old.exe"},
      {"a directory name holding .exe, none existing",
       "C:\\Program Files\\old.exe tools\\mdxdrv.exe /A2", nullptr, "C:\\Program Files\\old.exe"},
      {"the shortest missing, a longer one exists", "C:\\a.exe b\\c.exe", "C:\\a.exe b\\c.exe",
       "C:\\a.exe b\\c.exe"},
      {"another file that exists changes nothing", "C:\\my drv\\mdxdrv.exe /A2",
       "C:\\my drv\\other.exe", "C:\\my drv\\mdxdrv.exe"},
  };
  for (const Case& c : cases) {
    ExistingFile = c.existing;
    char out[260] = "junk";
    bool named = DriverApplicationName(c.commandLine, std::strlen(c.commandLine), &ExistsOnly, out, sizeof out);
    EXPECT_EQ(c.program != nullptr, named) << c.what;
    EXPECT_STREQ(c.program ? c.program : "", out) << c.what;
  }
  ExistingFile = nullptr;
}

TEST(DriverApplicationName, DoubleByteCharactersAreSteppedOverWhole) {
  SetLeadByteCodePage(932);  // no effect on Windows, which asks the system
  ASSERT_TRUE(IsLeadByte(0x95)) << "needs code page 932";
  char out[260];
  // 0x95 0x5C is one character: its second byte is no directory separator.
  EXPECT_FALSE(DriverApplicationName("\x95\x5C drv.exe /A2 \"a.mdx\"", kWholeLine, &NothingExists, out, sizeof out));
  EXPECT_TRUE(DriverApplicationName("C:\\\x95\x5C dir\\drv.exe /A2", kWholeLine, &NothingExists, out, sizeof out));
  EXPECT_STREQ("C:\\\x95\x5C dir\\drv.exe", out);
}

TEST(DriverApplicationName, APathThatDoesNotFitIsNotNamed) {
  char out[16] = "junk";
  EXPECT_FALSE(DriverApplicationName("C:\\Program Files\\mdxdrv.exe /A2", kWholeLine, &NothingExists, out, sizeof out));
  EXPECT_STREQ("", out);
  char exact[28];
  EXPECT_TRUE(DriverApplicationName("C:\\Program Files\\mdxdrv.exe /A2", kWholeLine, &NothingExists, exact, sizeof exact));
}

// The module appends a PDX directory and options behind the driver setting; a
// directory there that holds ".exe " must not be taken for a part of the program.
TEST(DriverApplicationName, OnlyTheDriverSettingCanHoldTheProgram) {
  struct Case {
    const char* setting;
    const char* commandLine;
    const char* program;
  };
  const Case cases[] = {
      {"C:\\my drv\\mdxdrv.exe /A2",
       "C:\\my drv\\mdxdrv.exe /A2 /U D:\\My Music\\Game.exe OST\\ /X \"D:\\My Music\\Game.exe OST\\a.mdx\"",
       "C:\\my drv\\mdxdrv.exe"},
      {"C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2",
       "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2 /U D:\\Rips\\setup.exe files\\ /X \"a.mdx\"",
       "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe"},
      // Without a blank in the program's path the system finds it by itself.
      {"C:\\mdxdrv\\mdxdrv.exe /A2", "C:\\mdxdrv\\mdxdrv.exe /A2 /U D:\\My Music\\Game.exe OST\\ /X \"a.mdx\"",
       nullptr},
      // A setting that is the program alone ends where the module's part begins.
      {"C:\\Program Files\\mdxdrv.exe", "C:\\Program Files\\mdxdrv.exe /U C:\\x.exe y\\ /X \"a.mdx\"",
       "C:\\Program Files\\mdxdrv.exe"},
      {"C:\\Program Files\\mdxdrv.exe", "C:\\Program Files\\mdxdrv.exe", "C:\\Program Files\\mdxdrv.exe"},
      // Cut inside a word: no program ends there.
      {"C:\\Program Files\\mdxdrv.ex", "C:\\Program Files\\mdxdrv.exe /A2", nullptr},
  };
  for (const Case& c : cases) {
    char out[260] = "junk";
    bool named = DriverApplicationName(c.commandLine, std::strlen(c.setting), &NothingExists, out, sizeof out);
    EXPECT_EQ(c.program != nullptr, named) << c.commandLine;
    EXPECT_STREQ(c.program ? c.program : "", out) << c.commandLine;
  }
}

// Play refuses when the driver setting names no program the system would start: the
// check must find every program that starting the driver finds, or a working setting
// stops the host. The system adds ".exe" to a program named without an extension.
TEST(FindDriverProgram, FindsWhatStartingTheDriverWouldRun) {
  test::TempFolder folder{"find_driver"};
  std::string drv = folder.Directory("drv");
  test::WriteFileBytes(drv + "mdxdrv.exe", test::Bytes{'M', 'Z'});
  struct Case {
    std::string setting;
    bool found;
  };
  const Case cases[] = {
      {drv + "mdxdrv.exe /A2", true},
      {drv + "MDXDRV.EXE", true},
      {"\"" + drv + "mdxdrv.exe\" /A2", true},
      {drv + "mdxdrv /A2", true},
      {drv + "mdxdrv", true},
      {"\"" + drv + "mdxdrv\" /A2", true},
      {drv + "other.exe /A2", false},
      {drv + "other /A2", false},
      {drv + "mdxdrv.bin /A2", false},
      {drv + "mdxdrv.exe.exe /A2", false},
  };
  for (const Case& c : cases) {
    char program[260] = "";
    EXPECT_EQ(c.found, FindDriverProgram(c.setting.c_str(), 0, program, sizeof program)) << c.setting;
  }
}

}  // namespace
}  // namespace orvela
