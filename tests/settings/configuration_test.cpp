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

using test::ConfigureFrom;
using test::ExpectNoEntryFrom;
using test::ExpectOnlyType;
using test::Settings;

std::string HostList() { return std::string(HostFileTypes, sizeof HostFileTypes); }

// The pairs of the host's list, checked to stay inside the buffer and to end with the
// final empty string. Answers the number of pairs; *end is the final NUL's offset.
int CountHostPairs(size_t* end) {
  std::string list = HostList();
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
  ConfigureFrom({{"EXT_0", "NSF"}, {"OPT_0", "/Q"}});  // no TYP_0: neither is read
  ExpectOnlyType("MXDRV16y music file(*.mdx)", "MDX", "/X");
  EXPECT_STREQ("C:\\Program Files\\Winamp\\Plugins\\mdxdrv.exe /A2", MDXDRVPath);
}

TEST(Configuration, OnlyTypeThreeFillsEntryZero) {
  ConfigureFrom({{"TYP_3", "X"}, {"EXT_3", "MDX"}, {"OPT_3", "/Z"}, {"EXT_1", "NSF"},
                 {"MDXDRVPath", "D:\\drv\\mdxdrv.exe"}});
  ExpectOnlyType("X", "MDX", "/Z");
  EXPECT_STREQ("D:\\drv\\mdxdrv.exe", MDXDRVPath);
}

TEST(Configuration, TypesFillTheTableInKeyOrderAndEmptyExtensionsStillCount) {
  ConfigureFrom({{"TYP_0", "A"}, {"TYP_1", "B"}, {"EXT_1", "GYM"}, {"TYP_31", "C"},
                 {"EXT_31", "NSF;SPC"}, {"OPT_31", "/N"}});
  EXPECT_STREQ("", FileTypeTable[0].extensionList);
  EXPECT_STREQ("GYM", FileTypeTable[1].extensionList);
  EXPECT_STREQ("C", FileTypeTable[2].typeDescription);
  EXPECT_STREQ("NSF;SPC", FileTypeTable[2].extensionList);
  EXPECT_STREQ("/N", FileTypeTable[2].driverOptions);
  ExpectNoEntryFrom(3);
  const char expected[] = "\0A\0GYM\0B\0NSF;SPC\0C\0";
  EXPECT_EQ(0, std::memcmp(HostFileTypes, expected, sizeof expected));
}

TEST(Configuration, ALaterLoadStartsFromNothing) {
  ConfigureFrom({{"TYP_0", "A"}, {"EXT_0", "AAA"}, {"TYP_1", "B"}, {"EXT_1", "BBB"},
                 {"PDXPath_0", "C:\\p"}});
  ConfigureFrom({});
  EXPECT_STREQ("MDX", FileTypeTable[0].extensionList);
  ExpectNoEntryFrom(1);
  EXPECT_STREQ("", PdxSearchPaths[0]);
}

TEST(Configuration, PdxPathsFillSlotsInKeyOrderWithASeparator) {
  ConfigureFrom({{"PDXPath_0", "C:\\PDX"}, {"PDXPath_5", "D:\\banks\\"}, {"PDXPath_7", "C:"},
                 {"PDXPath_9", "/usr/pdx/"}, {"PDXPath_31", "E:\\last"}});
  const char* expected[] = {"C:\\PDX\\", "D:\\banks\\", "C:", "/usr/pdx/", "E:\\last\\"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(expected[i], PdxSearchPaths[i]) << "slot " << i;
  for (int i = 5; i < kPdxSearchPathCount; ++i) EXPECT_STREQ("", PdxSearchPaths[i]);
}

TEST(Configuration, PdxSeparatorTestStepsOverDoubleByteCharacters) {
  SetLeadByteCodePage(932);
  ASSERT_TRUE(IsLeadByte(0x95)) << "these cases need code page 932";
  // 0x95 0x5C is one Shift-JIS character: a folder ending in it still gets its separator.
  ConfigureFrom({{"PDXPath_0", "C:\\\x95\x5C"}, {"PDXPath_1", "C:\\\x95\x5C\\"},
                 {"PDXPath_2", "D:\\\x83\x5C/"}, {"PDXPath_3", "E:\x83\x5C"}});
  EXPECT_STREQ("C:\\\x95\x5C\\", PdxSearchPaths[0]);
  EXPECT_STREQ("C:\\\x95\x5C\\", PdxSearchPaths[1]);
  EXPECT_STREQ("D:\\\x83\x5C/", PdxSearchPaths[2]);
  EXPECT_STREQ("E:\x83\x5C\\", PdxSearchPaths[3]);
}

TEST(Configuration, PdxPathWithNoRoomForItsSeparatorIsLeftOut) {
  const std::string full(259, 'p');
  ConfigureFrom({{"PDXPath_0", full}, {"PDXPath_1", "E:\\x"}, {"PDXPath_2", full + "\\"}});
  // The second value reads cut to 259 bytes, again with no room: both are left out.
  EXPECT_STREQ("E:\\x\\", PdxSearchPaths[0]);
  EXPECT_STREQ("", PdxSearchPaths[1]);

  const std::string fits(258, 'p');
  ConfigureFrom({{"PDXPath_2", fits}});
  EXPECT_EQ(fits + "\\", PdxSearchPaths[0]);
  const std::string endsInSeparator = std::string(258, 'p') + "\\";
  ConfigureFrom({{"PDXPath_4", endsInSeparator}});
  EXPECT_EQ(endsInSeparator, PdxSearchPaths[0]);
}

TEST(Configuration, LongValuesAreCutToTheirFields) {
  ConfigureFrom({{"TYP_0", std::string(300, 'd')}, {"EXT_0", std::string(300, 'e')},
                 {"OPT_0", std::string(300, 'o')}, {"MDXDRVPath", std::string(300, 'm')}});
  EXPECT_EQ(std::string(127, 'd'), FileTypeTable[0].typeDescription);
  EXPECT_EQ(std::string(127, 'e'), FileTypeTable[0].extensionList);
  EXPECT_EQ(std::string(255, 'o'), FileTypeTable[0].driverOptions);
  EXPECT_EQ(std::string(259, 'm'), MDXDRVPath);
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
  ConfigureFrom(settings);
  // Each long pair takes 256 bytes: seven fit with the final NUL, the eighth would not.
  size_t end = 0;
  EXPECT_EQ(8, CountHostPairs(&end));
  EXPECT_EQ(7u * 256 + 10, end);
  EXPECT_EQ(0, std::memcmp(HostFileTypes + 7 * 256, "SHT\0short\0\0", 11));
  // Every configured type is still in the table, listed or not.
  EXPECT_EQ(std::string(127, 'A' + 30 % 26), FileTypeTable[30].extensionList);
  EXPECT_STREQ("SHT", FileTypeTable[31].extensionList);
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
    ConfigureFrom(settings);
    size_t end = 0;
    EXPECT_EQ(extra ? 7 : 8, CountHostPairs(&end)) << extra;
    EXPECT_EQ(extra ? 7u * 256 : 2047u, end) << extra;
  }
}

TEST(ResetSettings, LeavesEverySettingAsBeforeLoading) {
  ConfigureFrom({{"MDXDRVPath", "D:\\drv.exe"}, {"TYP_0", "A"}, {"EXT_0", "AAA"},
                 {"OPT_0", "/a"}, {"PDXPath_0", "C:\\p"}});
  ASSERT_TRUE(SetIniPathFromLibrary("C:\\m\\IN_Orvela.dll"));
  ResetSettings();
  struct Table {
    const char* name;
    const void* bytes;
    size_t size;
  };
  const Table tables[] = {{"FileTypeTable", FileTypeTable, sizeof FileTypeTable},
                          {"PdxSearchPaths", PdxSearchPaths, sizeof PdxSearchPaths},
                          {"HostFileTypes", HostFileTypes, sizeof HostFileTypes},
                          {"IniPath", IniPath, sizeof IniPath},
                          {"MDXDRVPath", MDXDRVPath, sizeof MDXDRVPath}};
  for (const auto& t : tables) {
    const auto* b = static_cast<const unsigned char*>(t.bytes);
    EXPECT_TRUE(std::all_of(b, b + t.size, [](unsigned char c) { return c == 0; })) << t.name;
  }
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
    EXPECT_TRUE(SetIniPathFromLibrary(c.library));
    EXPECT_STREQ(c.ini, IniPath) << c.library;
  }
}

TEST(IniPath, StaysEmptyWhenThereIsNoRoomForTheIniName) {
  // 255 bytes without extension plus ".ini" is 259: it fits. One more does not.
  std::string bare = "C:\\" + std::string(252, 'n');
  EXPECT_TRUE(SetIniPathFromLibrary(bare.c_str()));
  EXPECT_EQ(bare + ".ini", IniPath);
  bare += "n";
  EXPECT_FALSE(SetIniPathFromLibrary(bare.c_str()));
  EXPECT_STREQ("", IniPath);
  EXPECT_FALSE(SetIniPathFromLibrary(""));
  EXPECT_STREQ("", IniPath);
}

}  // namespace
}  // namespace orvela
