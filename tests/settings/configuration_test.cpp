#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "settings/configuration.h"
#include "settings/configuration_checks.h"
#include "support/settings_reader.h"

namespace orvela {
namespace {

using test::BuildFrom;
using test::ConfigurationFrom;
using test::ExpectNoEntryFrom;
using test::ExpectOnlyType;
using test::Settings;

// The pairs of the host's list, checked to stay inside the buffer and to end with the
// final empty string. Answers the number of pairs; *end is the final NUL's offset.
int CountHostPairs(const Configuration& c, size_t* end) {
  std::string list(c.hostFileTypes, sizeof c.hostFileTypes);
  size_t pos = 0;
  int pairs = 0;
  while (list[pos] != '\0') {
    size_t a = list.find('\0', pos);
    size_t b = a == std::string::npos ? a : list.find('\0', a + 1);
    if (b == std::string::npos || b + 1 >= list.size()) return -1;  // ran off the end
    pos = b + 1;
    ++pairs;
  }
  *end = pos;
  return pairs;
}

TEST(Configuration, NoTypeSetGivesTheBuiltInMdxType) {
  // No TYP_0: neither is read.
  Configuration c = ConfigurationFrom({{"EXT_0", "NSF"}, {"OPT_0", "/Q"}});
  ExpectOnlyType(c, "MXDRV16y music file(*.mdx)", "MDX", "/X");
  EXPECT_STREQ("C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2", c.mdxdrvPath);
}

TEST(Configuration, OnlyTypeThreeFillsEntryZero) {
  Configuration c = ConfigurationFrom(
      {{"TYP_3", "X"}, {"EXT_3", "MDX"}, {"OPT_3", "/Z"}, {"EXT_1", "NSF"},
       {"MDXDRVPath", "D:\\drv\\mdxdrv.exe"}});
  ExpectOnlyType(c, "X", "MDX", "/Z");
  EXPECT_STREQ("D:\\drv\\mdxdrv.exe", c.mdxdrvPath);
}

TEST(Configuration, TypesFillTheTableInKeyOrderAndEmptyExtensionsStillCount) {
  Configuration c = ConfigurationFrom(
      {{"TYP_0", "A"}, {"TYP_1", "B"}, {"EXT_1", "GYM"}, {"TYP_31", "C"},
       {"EXT_31", "NSF;SPC"}, {"OPT_31", "/N"}});
  EXPECT_STREQ("", c.fileTypeTable[0].extensionList);
  EXPECT_STREQ("GYM", c.fileTypeTable[1].extensionList);
  EXPECT_STREQ("C", c.fileTypeTable[2].typeDescription);
  EXPECT_STREQ("NSF;SPC", c.fileTypeTable[2].extensionList);
  EXPECT_STREQ("/N", c.fileTypeTable[2].driverOptions);
  ExpectNoEntryFrom(c, 3);
  const char expected[] = "\0A\0GYM\0B\0NSF;SPC\0C\0";
  EXPECT_EQ(0, std::memcmp(c.hostFileTypes, expected, sizeof expected));
}

TEST(Configuration, ALaterLoadStartsFromNothing) {
  Configuration c = ConfigurationFrom(
      {{"TYP_0", "A"}, {"EXT_0", "AAA"}, {"TYP_1", "B"}, {"EXT_1", "BBB"},
       {"PDXPath_0", "C:\\p"}});
  BuildFrom({}, &c);
  EXPECT_STREQ("MDX", c.fileTypeTable[0].extensionList);
  ExpectNoEntryFrom(c, 1);
  EXPECT_STREQ("", c.pdxSearchPaths[0]);
}

TEST(Configuration, PdxPathsFillSlotsInKeyOrderWithASeparator) {
  Configuration c = ConfigurationFrom(
      {{"PDXPath_0", "C:\\PDX"}, {"PDXPath_5", "D:\\banks\\"}, {"PDXPath_7", "C:"},
       {"PDXPath_9", "/usr/pdx/"}, {"PDXPath_31", "E:\\last"}});
  const char* expected[] = {"C:\\PDX\\", "D:\\banks\\", "C:", "/usr/pdx/", "E:\\last\\"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(expected[i], c.pdxSearchPaths[i]) << "slot " << i;
  for (int i = 5; i < kPdxSearchPathCount; ++i) EXPECT_STREQ("", c.pdxSearchPaths[i]);
}

TEST(Configuration, PdxSeparatorTestStepsOverDoubleByteCharacters) {
  SetLeadByteCodePage(932);
  ASSERT_TRUE(IsLeadByte(0x95)) << "these cases need code page 932";
  // 0x95 0x5C is one Shift-JIS character: a folder ending in it still gets its separator.
  Configuration c = ConfigurationFrom({{"PDXPath_0", "C:\\\x95\x5C"}, {"PDXPath_1", "C:\\\x95\x5C\\"},
                                       {"PDXPath_2", "D:\\\x83\x5C/"}, {"PDXPath_3", "E:\x83\x5C"}});
  EXPECT_STREQ("C:\\\x95\x5C\\", c.pdxSearchPaths[0]);
  EXPECT_STREQ("C:\\\x95\x5C\\", c.pdxSearchPaths[1]);
  EXPECT_STREQ("D:\\\x83\x5C/", c.pdxSearchPaths[2]);
  EXPECT_STREQ("E:\x83\x5C\\", c.pdxSearchPaths[3]);
}

TEST(Configuration, PdxPathWithNoRoomForItsSeparatorIsLeftOut) {
  const std::string full(259, 'p');
  Configuration c = ConfigurationFrom(
      {{"PDXPath_0", full}, {"PDXPath_1", "E:\\x"}, {"PDXPath_2", full + "\\"}});
  // The second value reads cut to 259 bytes, again with no room: both are left out.
  EXPECT_STREQ("E:\\x\\", c.pdxSearchPaths[0]);
  EXPECT_STREQ("", c.pdxSearchPaths[1]);

  const std::string fits(258, 'p');
  c = ConfigurationFrom({{"PDXPath_2", fits}});
  EXPECT_EQ(fits + "\\", c.pdxSearchPaths[0]);
  const std::string endsInSeparator = std::string(258, 'p') + "\\";
  c = ConfigurationFrom({{"PDXPath_4", endsInSeparator}});
  EXPECT_EQ(endsInSeparator, c.pdxSearchPaths[0]);
}

TEST(Configuration, LongValuesAreCutToTheirFields) {
  Configuration c = ConfigurationFrom(
      {{"TYP_0", std::string(300, 'd')}, {"EXT_0", std::string(300, 'e')},
       {"OPT_0", std::string(300, 'o')}, {"MDXDRVPath", std::string(300, 'm')}});
  EXPECT_EQ(std::string(127, 'd'), c.fileTypeTable[0].typeDescription);
  EXPECT_EQ(std::string(127, 'e'), c.fileTypeTable[0].extensionList);
  EXPECT_EQ(std::string(255, 'o'), c.fileTypeTable[0].driverOptions);
  EXPECT_EQ(std::string(259, 'm'), c.mdxdrvPath);
}

TEST(Configuration, HostListNeverRunsPastItsBufferAndStaysWellFormed) {
  Settings settings;
  for (int i = 0; i < kFileTypeCount; ++i) {
    settings["TYP_" + std::to_string(i)] = std::string(127, 'a' + i % 26);
    settings["EXT_" + std::to_string(i)] = std::string(127, 'A' + i % 26);
  }
  // A short type behind the ones that no longer fit still has room.
  settings["TYP_31"] = "short";
  settings["EXT_31"] = "SHT";
  Configuration c = ConfigurationFrom(settings);
  // Each long pair takes 256 bytes: seven fit with the final NUL, the eighth would not.
  size_t end = 0;
  EXPECT_EQ(8, CountHostPairs(c, &end));
  EXPECT_EQ(7u * 256 + 10, end);
  EXPECT_EQ(0, std::memcmp(c.hostFileTypes + 7 * 256, "SHT\0short\0\0", 11));
  // Every configured type is still in the table, listed or not.
  EXPECT_EQ(std::string(127, 'A' + 30 % 26), c.fileTypeTable[30].extensionList);
  EXPECT_STREQ("SHT", c.fileTypeTable[31].extensionList);
}

TEST(Configuration, HostListFilledToTheLastByte) {
  // Seven pairs of 256 bytes and one of 255 use 2047 bytes; the final NUL takes the
  // last. One byte more and the eighth pair is left out.
  for (int extra : {0, 1}) {
    Settings settings;
    for (int i = 0; i < 8; ++i) {
      settings["TYP_" + std::to_string(i)] = std::string(i == 7 ? 126 + extra : 127, 'd');
      settings["EXT_" + std::to_string(i)] = std::string(127, 'E');
    }
    Configuration c = ConfigurationFrom(settings);
    size_t end = 0;
    EXPECT_EQ(extra ? 7 : 8, CountHostPairs(c, &end)) << extra;
    EXPECT_EQ(extra ? 7u * 256 : 2047u, end) << extra;
  }
}

TEST(Configuration, ALaterBuildKeepsTheIniPathAndClearsEverythingItReads) {
  Configuration c = ConfigurationFrom({{"MDXDRVPath", "D:\\drv.exe"}, {"TYP_0", "A"},
                                       {"EXT_0", "AAA"}, {"OPT_0", "/a"}, {"PDXPath_0", "C:\\p"},
                                       {"SongLoops", "2"}, {"SongFadeMs", "500"}});
  ASSERT_TRUE(SetIniPathFromLibrary(c.iniPath, "C:\\m\\IN_Orvela.dll"));
  // Bytes behind each text's NUL, which a later build must not leave behind either.
  c.mdxdrvPath[kPathSize - 1] = 'x';
  c.fileTypeTable[5].driverOptions[3] = 'x';
  c.pdxSearchPaths[31][7] = 'x';
  c.hostFileTypes[kHostFileTypesSize - 1] = 'x';
  BuildFrom({{"MDXDRVPath", ""}}, &c);
  EXPECT_STREQ("C:\\m\\IN_Orvela.ini", c.iniPath);
  Configuration fresh{};
  BuildFrom({{"MDXDRVPath", ""}}, &fresh);
  struct Table {
    const char* name;
    const void* built;
    const void* expected;
    size_t size;
  };
  const Table tables[] = {
      {"fileTypeTable", c.fileTypeTable, fresh.fileTypeTable, sizeof c.fileTypeTable},
      {"pdxSearchPaths", c.pdxSearchPaths, fresh.pdxSearchPaths, sizeof c.pdxSearchPaths},
      {"hostFileTypes", c.hostFileTypes, fresh.hostFileTypes, sizeof c.hostFileTypes},
      {"mdxdrvPath", c.mdxdrvPath, fresh.mdxdrvPath, sizeof c.mdxdrvPath}};
  for (const auto& t : tables) EXPECT_EQ(0, std::memcmp(t.built, t.expected, t.size)) << t.name;
  EXPECT_EQ(0, c.songLengths.loops);
  EXPECT_EQ(0, c.songLengths.fadeMs);
}

TEST(IniPath, ReplacesTheLibraryExtension) {
  const struct {
    const char* library;
    const char* ini;
  } cases[] = {
      {"C:\\Plugins\\IN_Orvela.dll", "C:\\Plugins\\IN_Orvela.ini"},
      {"C:\\Plugins.d\\IN_Orvela", "C:\\Plugins.d\\IN_Orvela.ini"},
      {"C:\\P\\IN_Other.x.DLL", "C:\\P\\IN_Other.x.ini"},
  };
  for (const auto& c : cases) {
    char iniPath[kPathSize] = "";
    EXPECT_TRUE(SetIniPathFromLibrary(iniPath, c.library));
    EXPECT_STREQ(c.ini, iniPath) << c.library;
  }
}

TEST(IniPath, StaysEmptyWhenThereIsNoRoomForTheIniName) {
  // 255 bytes without extension plus ".ini" is 259: it fits. One more does not.
  char iniPath[kPathSize] = "";
  std::string bare = "C:\\" + std::string(252, 'n');
  EXPECT_TRUE(SetIniPathFromLibrary(iniPath, bare.c_str()));
  EXPECT_EQ(bare + ".ini", iniPath);
  bare += "n";
  EXPECT_FALSE(SetIniPathFromLibrary(iniPath, bare.c_str()));
  EXPECT_STREQ("", iniPath);
  EXPECT_FALSE(SetIniPathFromLibrary(iniPath, ""));
  EXPECT_STREQ("", iniPath);
}

}  // namespace
}  // namespace orvela
