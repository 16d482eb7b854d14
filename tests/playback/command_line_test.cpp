/*
 * Checks the command line that BuildCommandLine assembles for the driver program, and the cases it
 * refuses. The line starts with the driver setting, goes on with "/U" and the bank directory, then
 * the matching type's options or the song part, and ends with the quoted path; a part with nothing
 * to say leaves no stray space. A result of 1 means the line was written, 0 that the caller's
 * buffer kept its old text. Each configuration is built in memory from key and value pairs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/configuration.h"
#include "playback/command_line.h"
#include "support/settings_reader.h"

namespace orvela {
namespace {

using test::ConfigurationFrom;
using test::Settings;

// Types 2 and 3 both claim GYM with different options, so the line shows which entry was used. The
// NSF type has no options, which leaves its song part standing alone.
const Settings kNsfType = {{"MDXDRVPath", "drv.exe /A2"},
                           {"TYP_0", "MDX songs"}, {"EXT_0", "MDX"}, {"OPT_0", "/X"},
                           {"TYP_1", "NSF songs"}, {"EXT_1", "NSF"}, {"OPT_1", ""},
                           {"TYP_2", "GYM songs"}, {"EXT_2", "GYM;GYMX"}, {"OPT_2", "/G"},
                           {"TYP_3", "again"}, {"EXT_3", "gym"}, {"OPT_3", "/SECOND"}};

struct LineCase {
  const char* name;
  Settings settings;
  int song;
  const char* pdxDirectory;
  const char* path;
  const char* expected;
};

TEST(BuildCommandLine, AssemblesTheDriverLinePartByPart) {
  // The song part counts from zero: song 3 of an NSF file gives "/Y34 2". It also needs a type
  // that lists the extension, so the same file with only MDXDRVPath set gets none.
  const LineCase cases[] = {
      {"default type, bank in a directory", {}, 1, "C:\\m\\", "C:\\m\\song.mdx",
       "C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2 /U C:\\m\\ /X \"C:\\m\\song.mdx\""},
      {"nsf at its third song", kNsfType, 3, "", "C:\\n\\game.nsf",
       "drv.exe /A2 /Y34 2 \"C:\\n\\game.nsf\""},
      {"nsf without a type", {{"MDXDRVPath", "drv.exe"}}, 3, "", "C:\\n\\game.nsf",
       "drv.exe \"C:\\n\\game.nsf\""},
      {"translated mdc plays as mdx", kNsfType, 1, "C:\\Temp\\", "C:\\Temp\\tmp_1.mdx",
       "drv.exe /A2 /U C:\\Temp\\ /X \"C:\\Temp\\tmp_1.mdx\""},
      {"first of two types wins", kNsfType, 1, "", "a.GYM", "drv.exe /A2 /G \"a.GYM\""},
      {"unknown extension", kNsfType, 1, "", "C:\\x\\song.xyz", "drv.exe /A2 \"C:\\x\\song.xyz\""},
      {"bank directory and empty options", kNsfType, 0, "D:\\pdx\\", "b.nsf",
       "drv.exe /A2 /U D:\\pdx\\ \"b.nsf\""},
      {"song 0 adds no song part", kNsfType, 0, "", "b.nsf", "drv.exe /A2 \"b.nsf\""},
      {"only a multi-song kind gets a song part",
       {{"MDXDRVPath", "drv.exe"}, {"TYP_0", "T"}, {"EXT_0", "NSFE;MDX"}}, 3, "", "b.nsfe",
       "drv.exe \"b.nsfe\""},
  };
  for (const auto& c : cases) {
    const Configuration configuration = ConfigurationFrom(c.settings);
    char line[kCommandLineSize];
    ASSERT_EQ(1, BuildCommandLine(configuration, c.song, line, c.pdxDirectory, c.path)) << c.name;
    EXPECT_STREQ(c.expected, line) << c.name;
  }
}

TEST(BuildCommandLine, EmptyPathWritesNothing) {
  const Configuration configuration = ConfigurationFrom({});
  char line[kCommandLineSize] = "untouched";
  EXPECT_EQ(0, BuildCommandLine(configuration, 1, line, "C:\\m\\", ""));
  EXPECT_STREQ("untouched", line);
}

// The parts here add up to 259 + 4 + 259 + 1 + 255 + 1 + 261 = 1040 characters, though each is
// within its own length.
TEST(BuildCommandLine, ALineThatWouldNotFitIsNeverWrittenPastItsBuffer) {
  std::string longSetting(259, 'd');
  std::string options(255, 'o');
  const Configuration configuration = ConfigurationFrom(
      {{"MDXDRVPath", longSetting}, {"TYP_0", "T"}, {"EXT_0", "MDX"}, {"OPT_0", options}});
  std::string directory(258, 'p');
  directory += '\\';
  std::string path(259, 'f');
  // Guard bytes behind the 808-byte buffer must survive.
  char buffer[kCommandLineSize + 16];
  std::memset(buffer, 'G', sizeof buffer);
  std::strcpy(buffer, "untouched");
  std::string mdxPath = path.substr(0, 255) + ".mdx";
  EXPECT_EQ(0, BuildCommandLine(configuration, 1, buffer, directory.c_str(), mdxPath.c_str()));
  EXPECT_STREQ("untouched", buffer);
  for (size_t i = kCommandLineSize; i < sizeof buffer; ++i) EXPECT_EQ('G', buffer[i]);

  // 807 characters exactly still fit.
  const Configuration driverOnly = ConfigurationFrom({{"MDXDRVPath", longSetting}});
  // The driver setting takes 259 characters, the space and two quotes 3, so a 545-character path
  // makes 807, and the terminator fills the last byte. One more character must be refused.
  std::string exact(807 - 259 - 3, 'x');
  char line[kCommandLineSize];
  ASSERT_EQ(1, BuildCommandLine(driverOnly, 1, line, "", exact.c_str()));
  EXPECT_EQ(807u, std::strlen(line));
  std::string over = exact + "y";
  EXPECT_EQ(0, BuildCommandLine(driverOnly, 1, line, "", over.c_str()));
}

}  // namespace
}  // namespace orvela
