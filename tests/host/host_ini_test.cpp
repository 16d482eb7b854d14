// The configuration read through the system's profile reader from real INI files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/configuration.h"
#include "settings/configuration_checks.h"
#include "host/entries.h"
#include "settings/ini_file.h"
#include "host/host_test_files.h"
#include "support/fixture_files.h"

namespace orvela {
namespace {

using test::ExpectOnlyType;
using test::IniText;
using test::TempFolder;
using test::WriteWholeFile;

// context: the INI file's path.
int ReadThroughProfile(const char* key, const char* defaultValue, char* buffer, unsigned size,
                       void* context) {
  // The context pointer carries the INI path, which ReadIniString wants first. Its result goes
  // back unchanged: the number of characters stored, without the NUL.
  return ReadIniString(static_cast<const char*>(context), key, defaultValue, buffer, size);
}

// BuildConfiguration through the profile reader from the INI file that configuration's
// iniPath names.
void BuildThroughProfile(Configuration* configuration) {
  // The same configuration supplies the path and receives the values, so iniPath must be set
  // before this call.
  BuildConfiguration(&ReadThroughProfile, configuration->iniPath, configuration);
}

// GoogleTest builds a new fixture for each test, so every test starts from a zeroed configuration.
class IniFile : public ::testing::Test {
 protected:
  // Each case reads its own file: the profile reader may keep files it has read.
  void LoadFrom(const std::string& name, const std::string& text) {
    // ASSERT_TRUE returns from the function it stands in, so LoadFrom has to stay void.
    ASSERT_TRUE(WriteWholeFile(dir_.Path() + name + ".ini", text));
    // Only the library's name matters here; no .dll is written. Checking the derived path before
    // reading keeps a wrong name from passing as a missing file that yields defaults.
    ASSERT_TRUE(SetIniPathFromLibrary(config_.iniPath, (dir_.Path() + name + ".dll").c_str()));
    ASSERT_EQ(dir_.Path() + name + ".ini", config_.iniPath);
    BuildThroughProfile(&config_);
  }

  TempFolder dir_{"orvela-ini"};
  Configuration config_{};
};

TEST_F(IniFile, OnlyTypeThreeSet) {
  LoadFrom("TypeThree", IniText({{"TYP_3", "X"}, {"EXT_3", "MDX"}, {"OPT_3", "/Z"}}));
  ExpectOnlyType(config_, "X", "MDX", "/Z");
  EXPECT_STREQ(kDefaultDriverPath, config_.mdxdrvPath);
}

TEST_F(IniFile, NoTypeSetOrNoFileGivesTheBuiltInType) {
  // In the first case TYP_0 stands in another section, so the EXT_0 and OPT_0 of [MDXDRV] belong
  // to no configured type and must not turn up in the result.
  const struct {
    const char* name;
    const char* text;  // null: no INI file at all
  } cases[] = {
      // Other sections do not count, nor keys of types that are not configured.
      {"NoTypes", "[Other]\r\nTYP_0=Elsewhere\r\n[MDXDRV]\r\nEXT_0=NSF\r\nOPT_0=/Q\r\n"},
      {"Missing", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) {
      LoadFrom(c.name, c.text);
    } else {
      // The steps of LoadFrom without the write, so the path names a file that does not exist.
      ASSERT_TRUE(SetIniPathFromLibrary(config_.iniPath, (dir_.Path() + c.name + ".dll").c_str()));
      BuildThroughProfile(&config_);
    }
    ExpectOnlyType(config_, "MXDRV16y music file(*.mdx)", "MDX", "/X");
    EXPECT_STREQ(kDefaultDriverPath, config_.mdxdrvPath);
  }
}

TEST_F(IniFile, PdxPathsZeroAndFive) {
  // Gaps in the numbering close up: keys 0, 5 and 6 land in slots 0, 1 and 2. A backslash is added
  // to "C:\PDX" and not doubled on "D:\banks\". "C:" stays bare, since "C:\" would mean the
  // drive's root instead of its current folder.
  LoadFrom("Pdx", IniText({{"PDXPath_0", "C:\\PDX"}, {"PDXPath_5", "D:\\banks\\"},
                           {"PDXPath_6", "C:"}, {"MDXDRVPath", "D:\\drv\\mdxdrv.exe /A2 /V"}}));
  EXPECT_STREQ("C:\\PDX\\", config_.pdxSearchPaths[0]);
  EXPECT_STREQ("D:\\banks\\", config_.pdxSearchPaths[1]);
  EXPECT_STREQ("C:", config_.pdxSearchPaths[2]);
  for (int i = 3; i < kPdxSearchPathCount; ++i) EXPECT_STREQ("", config_.pdxSearchPaths[i]);
  EXPECT_STREQ("D:\\drv\\mdxdrv.exe /A2 /V", config_.mdxdrvPath);
}

TEST_F(IniFile, OverlongValuesStayInsideTheirBuffers) {
  // 259 characters and the NUL make 260 bytes, which leaves no room for a backslash. The 258 of
  // PDXPath_2 just fit with one, and as the other two drop out they move up to slot 0.
  const std::string longPdx(259, 'p');
  LoadFrom("Long", IniText({{"PDXPath_0", longPdx},
                            {"PDXPath_1", std::string(400, 'q')},
                            {"PDXPath_2", std::string(258, 'r')},
                            {"TYP_0", std::string(200, 't')},
                            {"EXT_0", std::string(200, 'E')},
                            {"OPT_0", std::string(300, 'o')},
                            {"MDXDRVPath", std::string(300, 'm')}}));
  // Neither of the first two has room for the separator: both are left out.
  EXPECT_EQ(std::string(258, 'r') + "\\", config_.pdxSearchPaths[0]);
  EXPECT_STREQ("", config_.pdxSearchPaths[1]);
  // Unlike the bank folders, these values are cut to fit and kept: 200 characters become 127 plus
  // the NUL.
  EXPECT_EQ(std::string(127, 't'), config_.fileTypeTable[0].typeDescription);
  EXPECT_EQ(std::string(127, 'E'), config_.fileTypeTable[0].extensionList);
  EXPECT_EQ(std::string(255, 'o'), config_.fileTypeTable[0].driverOptions);
  EXPECT_EQ(std::string(259, 'm'), config_.mdxdrvPath);
}

TEST_F(IniFile, HostListOfThirtyTwoLongTypesStaysWellFormed) {
  std::string text = "[MDXDRV]\r\n";
  for (int i = 0; i < kFileTypeCount; ++i) {
    // Descriptions are lower case and extensions upper case, with a letter that changes by type,
    // so a swapped or shifted entry shows. The letters repeat from type 26 on.
    text += "TYP_" + std::to_string(i) + "=" + std::string(127, 'a' + i % 26) + "\r\n";
    text += "EXT_" + std::to_string(i) + "=" + std::string(127, 'A' + i % 26) + "\r\n";
  }
  LoadFrom("Full", text);
  // Seven pairs of 256 bytes, then the final NUL; nothing written past the buffer.
  for (int pair = 0; pair < 7; ++pair) {
    // Each half is 127 characters and a NUL, extensions first. Pair 2 starts at byte 512 with 'C',
    // and its description at 640 with 'c'.
    const char* at = config_.hostFileTypes + pair * 256;
    EXPECT_EQ(std::string(127, 'A' + pair), std::string(at)) << pair;
    EXPECT_EQ(std::string(127, 'a' + pair), std::string(at + 128)) << pair;
  }
  // Byte 1792 follows the seventh pair directly: the list ends on a whole pair, with no part of an
  // eighth.
  EXPECT_EQ('\0', config_.hostFileTypes[7 * 256]);
  // The table still holds all the types, though the host's list stops at seven. For type 31 the
  // letter is 31 % 26 = 5, an 'F'.
  EXPECT_EQ(std::string(127, 'A' + 31 % 26), config_.fileTypeTable[31].extensionList);
}

TEST_F(IniFile, LibraryWithoutExtensionReadsItsNameWithIniAppended) {
  ASSERT_TRUE(WriteWholeFile(dir_.Path() + "Bare.ini",
                            IniText({{"TYP_0", "Bare type"}, {"EXT_0", "BAR"}})));
  ASSERT_TRUE(SetIniPathFromLibrary(config_.iniPath, (dir_.Path() + "Bare").c_str()));
  EXPECT_EQ(dir_.Path() + "Bare.ini", config_.iniPath);
  BuildThroughProfile(&config_);
  EXPECT_STREQ("BAR", config_.fileTypeTable[0].extensionList);
}

TEST_F(IniFile, EmptyIniPathReadsDefaultsOnly) {
  EXPECT_FALSE(SetIniPathFromLibrary(config_.iniPath, ""));
  char value[8] = "junk";
  // With no file to read, the default is copied and its length returned.
  EXPECT_EQ(3, ReadIniString(config_.iniPath, "MDXDRVPath", "def", value, sizeof value));
  EXPECT_STREQ("def", value);
  // Eight bytes hold seven characters and the NUL, so the default is cut and the result counts
  // what was stored.
  EXPECT_EQ(7, ReadIniString(config_.iniPath, "TYP_0", "too long for it", value, sizeof value));
  EXPECT_STREQ("too lon", value);
}

// The commented template in examples/ is a working INI file.
TEST(ExampleIni, ReadsAsItsCommentsSay) {
  // The test run has to set this variable to the source tree's root.
  const char* source = std::getenv("ORVELA_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  std::string library = test::WindowsPathOf(std::string(source) + "/examples/IN_Orvela.dll");
  Configuration config{};
  ASSERT_TRUE(SetIniPathFromLibrary(config.iniPath, library.c_str()));
  BuildThroughProfile(&config);
  EXPECT_STREQ(kDefaultDriverPath, config.mdxdrvPath);
  const struct {
    const char* extensions;
    const char* options;
  } types[] = {{"MDX", "/X"}, {"MDC", "/X"}, {"GYM", ""}, {"NSF", ""}, {"SPC", ""}};
  // The order is that of the numbered types in the template, so reordering them there means
  // changing this table too.
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(types[i].extensions, config.fileTypeTable[i].extensionList) << i;
    EXPECT_STREQ(types[i].options, config.fileTypeTable[i].driverOptions) << i;
  }
  EXPECT_STREQ("", config.fileTypeTable[5].extensionList);
  // The list has NULs inside, so it is compared as bytes: 4 for "MDX", 27 for its description and
  // 4 for "MDC", each with its NUL, make 35.
  EXPECT_EQ(0, std::memcmp(config.hostFileTypes, "MDX\0MXDRV16y music file(*.mdx)\0MDC\0", 35));
  EXPECT_STREQ("C:\\PDX\\", config.pdxSearchPaths[0]);
  EXPECT_STREQ("", config.pdxSearchPaths[1]);  // the second one is commented out
}

// The process-attach step of a program: the INI file named after the program itself.
TEST(LoadConfiguration, ReadsTheIniFileBesideTheModule) {
  char self[MAX_PATH] = "";
  // A null module handle stands for the running program's own file.
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  std::string ini(self);
  ini = ini.substr(0, ini.rfind('.')) + ".ini";
  ASSERT_TRUE(WriteWholeFile(ini, IniText({{"TYP_7", "Beside"}, {"EXT_7", "BES"},
                                          {"PDXPath_5", "C:\\pdx"}})));
  Configuration config{};
  // No path is set beforehand: LoadConfiguration derives iniPath from the module itself.
  LoadConfiguration(nullptr, &config);
  // The values are in memory by now. The file lies beside the test program, not in a scratch
  // folder, so it is deleted before the checks.
  DeleteFileA(ini.c_str());
  EXPECT_STREQ(ini.c_str(), config.iniPath);
  // Type 7 is the only one set and so takes slot 0, as PDXPath_5 does among the bank folders.
  EXPECT_STREQ("BES", config.fileTypeTable[0].extensionList);
  EXPECT_STREQ("C:\\pdx\\", config.pdxSearchPaths[0]);
  // sizeof also counts the literal's own NUL, the twelfth byte here, so the comparison covers the
  // NUL that ends the list.
  const char expected[] = "BES\0Beside\0";
  EXPECT_EQ(0, std::memcmp(config.hostFileTypes, expected, sizeof expected));
}

}  // namespace
}  // namespace orvela
