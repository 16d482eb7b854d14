/*
 * Runs BuildConfiguration on settings held in a map and checks the globals it fills: the type
 * table, the NUL-separated list for the host, the PDX search paths and the driver path. Build
 * hands over ReadFromMap as the reader and the map as its context, so a test names just the keys
 * it sets and the rest take the caller's default. The results are shared globals, so a test has to
 * build before it checks. The last test sets the INI path alone and needs no reader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "host/configuration.h"

namespace orvela {
namespace {

using Settings = std::map<std::string, std::string>;

int ReadFromMap(const char* key, const char* defaultValue, char* buffer, unsigned size,
                void* context) {
  const auto& settings = *static_cast<const Settings*>(context);
  auto it = settings.find(key);
  std::string value = it == settings.end() ? defaultValue : it->second;
  // A size of 0 is not allowed, as size - 1 would wrap. With size 128, a value of 128 characters
  // keeps 127 and its NUL.
  if (value.size() >= size) value.resize(size - 1);  // the profile reader cuts like this
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<int>(value.size());
}

// Takes the whole array by its size, because the list has NULs inside it and a conversion from a
// plain pointer would stop at the first.
std::string HostList() { return std::string(HostFileTypes, sizeof HostFileTypes); }

void Build(const Settings& settings) {
  // The cast only fits the untyped context parameter; ReadFromMap turns it back into a const map.
  // A temporary map passed to Build lives until this call has returned.
  BuildConfiguration(&ReadFromMap, const_cast<Settings*>(&settings));
}

TEST(Configuration, NoTypeSetGivesTheBuiltInMdxType) {
  Build({});
  EXPECT_STREQ("MXDRV16y music file(*.mdx)", FileTypeTable[0].typeDescription);
  EXPECT_STREQ("MDX", FileTypeTable[0].extensionList);
  EXPECT_STREQ("/X", FileTypeTable[0].driverOptions);
  for (int i = 1; i < kFileTypeCount; ++i) EXPECT_STREQ("", FileTypeTable[i].extensionList);
  const char expected[] = "MDX\0MXDRV16y music file(*.mdx)\0";
  // The size counts the literal's implicit NUL, so the empty string that ends the list is compared
  // too.
  EXPECT_EQ(0, std::memcmp(HostFileTypes, expected, sizeof expected));
  EXPECT_STREQ(kDefaultDriverPath, MDXDRVPath);
}

TEST(Configuration, OnlyTypeThreeFillsEntryZero) {
  // Entries are packed, so type 3 lands in entry 0. EXT_1 has no TYP_1 and adds nothing.
  Build({{"TYP_3", "X"}, {"EXT_3", "MDX"}, {"OPT_3", "/Z"}, {"EXT_1", "NSF"}});
  EXPECT_STREQ("X", FileTypeTable[0].typeDescription);
  EXPECT_STREQ("MDX", FileTypeTable[0].extensionList);
  EXPECT_STREQ("/Z", FileTypeTable[0].driverOptions);
  for (int i = 1; i < kFileTypeCount; ++i) EXPECT_STREQ("", FileTypeTable[i].extensionList);
  const char expected[] = "MDX\0X\0";
  EXPECT_EQ(0, std::memcmp(HostFileTypes, expected, sizeof expected));
}

TEST(Configuration, TypeWithEmptyExtensionsStillCounts) {
  Build({{"TYP_0", "A"}, {"TYP_1", "B"}, {"EXT_1", "GYM"}});
  EXPECT_STREQ("", FileTypeTable[0].extensionList);
  EXPECT_STREQ("GYM", FileTypeTable[1].extensionList);
  const char expected[] = "\0A\0GYM\0B\0";
  EXPECT_EQ(0, std::memcmp(HostFileTypes, expected, sizeof expected));
}

TEST(Configuration, PdxPathsFillSlotsInKeyOrderWithASeparator) {
  Build({{"PDXPath_0", "C:\\PDX"}, {"PDXPath_5", "D:\\banks\\"}, {"PDXPath_7", "C:"},
         {"PDXPath_9", "/usr/pdx"}});
  EXPECT_STREQ("C:\\PDX\\", PdxSearchPaths[0]);
  EXPECT_STREQ("D:\\banks\\", PdxSearchPaths[1]);
  // A path that already ends in a backslash or a colon gets no separator.
  EXPECT_STREQ("C:", PdxSearchPaths[2]);
  EXPECT_STREQ("/usr/pdx\\", PdxSearchPaths[3]);
  for (int i = 4; i < kPdxSearchPathCount; ++i) EXPECT_STREQ("", PdxSearchPaths[i]);
}

TEST(Configuration, PdxPathWithNoRoomForItsSeparatorIsNotKept) {
  // With separator and NUL, 259 characters need 261 bytes and 258 need 260, which is the most a
  // slot takes. A dropped path uses up no slot.
  std::string longPath(259, 'p');
  Build({{"PDXPath_0", longPath}, {"PDXPath_1", "E:\\x"}});
  EXPECT_STREQ("E:\\x\\", PdxSearchPaths[0]);
  EXPECT_STREQ("", PdxSearchPaths[1]);
  std::string fits(258, 'p');
  Build({{"PDXPath_2", fits}});
  EXPECT_EQ(fits + "\\", PdxSearchPaths[0]);
}

TEST(Configuration, HostListNeverRunsPastItsBufferAndStaysWellFormed) {
  Settings settings;
  for (int i = 0; i < kFileTypeCount; ++i) {
    settings["TYP_" + std::to_string(i)] = std::string(127, 'a' + i % 26);
    settings["EXT_" + std::to_string(i)] = std::string(127, 'A' + i % 26);
  }
  Build(settings);
  // Each pair takes 256 bytes: seven fit with the final NUL, the eighth would not.
  std::string list = HostList();
  size_t pos = 0;
  int pairs = 0;
  while (pos < list.size() && list[pos] != '\0') {
    size_t a = list.find('\0', pos);
    size_t b = list.find('\0', a + 1);
    ASSERT_NE(std::string::npos, b);
    // Here a and b are the NULs behind the extensions and the description, so the next pair starts
    // after b. Seven pairs leave pos at 1792.
    pos = b + 1;
    ++pairs;
  }
  EXPECT_EQ(7, pairs);
  ASSERT_LT(pos, list.size());
  EXPECT_EQ('\0', list[pos]);
  // Every configured type is still in the table, listed or not.
  EXPECT_EQ(std::string(127, 'A' + 31 % 26), FileTypeTable[31].extensionList);
}

TEST(IniPath, ReplacesTheLibraryExtension) {
  SetIniPathFromLibrary("C:\\Plugins\\IN_Orvela.dll");
  EXPECT_STREQ("C:\\Plugins\\IN_Orvela.ini", IniPath);
  // The dot in the folder name is no extension, so ".ini" is appended.
  SetIniPathFromLibrary("C:\\Plugins.d\\IN_Orvela");
  EXPECT_STREQ("C:\\Plugins.d\\IN_Orvela.ini", IniPath);
}

}  // namespace
}  // namespace orvela
