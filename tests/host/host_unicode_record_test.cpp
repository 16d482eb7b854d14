// The record the export hands out, by the UnicodeHost key: the ANSI record word for
// word as without the key for anything but 1, the Unicode record for 1.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_test_files.h"
#include "hostapi/input_module.h"
#include "support/fixture_files.h"

namespace orvela {
namespace {

using test::IniText;
using test::LoadedModule;
using test::TempFolder;
using test::WriteWholeFile;

constexpr int kRecordWords = 38;

// The record's words with every address inside the library made relative to its base,
// so that two copies loaded at different addresses compare word for word.
std::vector<uint32_t> RelativeWords(const InputModule* record) {
  MEMORY_BASIC_INFORMATION info = {};
  VirtualQuery(record, &info, sizeof info);
  auto base = reinterpret_cast<uintptr_t>(info.AllocationBase);
  const uint32_t* word = reinterpret_cast<const uint32_t*>(record);
  std::vector<uint32_t> words;
  for (int i = 0; i < kRecordWords; ++i) {
    MEMORY_BASIC_INFORMATION target = {};
    bool inside = word[i] != 0 &&
                  VirtualQuery(reinterpret_cast<const void*>(uintptr_t{word[i]}), &target,
                               sizeof target) != 0 &&
                  reinterpret_cast<uintptr_t>(target.AllocationBase) == base;
    words.push_back(inside ? static_cast<uint32_t>(word[i] - base) : word[i]);
  }
  return words;
}

class UnicodeRecord : public ::testing::Test {
 protected:
  // A copy of the library named stem.dll with stem.ini holding UnicodeHost=value
  // (no key when value is null); answers its record's relative words.
  std::vector<uint32_t> WordsWith(const std::string& stem, const char* value) {
    if (value) {
      EXPECT_TRUE(WriteWholeFile(dir_ / (stem + ".ini"), IniText({{"UnicodeHost", value}})));
    }
    LoadedModule module(dir_ / (stem + ".dll"));
    EXPECT_TRUE(module.loaded());
    InputModule* record = module.Record();
    if (!record) return {};
    EXPECT_EQ(record, module.Record()) << "one fixed record";
    return RelativeWords(record);
  }
  TempFolder dir_{"orvela-unicode-record"};
};

TEST_F(UnicodeRecord, AnyValueButOneKeepsTheAnsiRecordWordForWord) {
  std::vector<uint32_t> plain = WordsWith("IN_Plain", nullptr);
  ASSERT_EQ(static_cast<size_t>(kRecordWords), plain.size());
  EXPECT_EQ(0x100u, plain[0]);
  for (const char* value : {"0", "", "2", "-1", "one", "1x"}) {
    EXPECT_EQ(plain, WordsWith(std::string("IN_Value") + std::to_string(value[0]), value))
        << "UnicodeHost=" << value;
  }
}

TEST_F(UnicodeRecord, OneGivesTheUnicodeRecordWithItsOwnPathEntries) {
  std::vector<uint32_t> plain = WordsWith("IN_Plain", nullptr);
  std::vector<uint32_t> unicode = WordsWith("IN_Wide", "1");
  ASSERT_EQ(static_cast<size_t>(kRecordWords), unicode.size());
  ASSERT_EQ(plain.size(), unicode.size());
  EXPECT_EQ(0x0F000100u, unicode[0]);
  // Quit (which also takes the copies away), GetFileInfo, InfoBox, IsOurFile and Play
  // take or make UTF-16; every other word is the ANSI record's, the description and
  // the file-type list included.
  const std::vector<int> own = {10, 11, 12, 13, 14};
  for (int i = 1; i < kRecordWords; ++i) {
    bool differs = std::find(own.begin(), own.end(), i) != own.end();
    if (differs) {
      EXPECT_NE(plain[i], unicode[i]) << "word " << i;
      EXPECT_NE(0u, unicode[i]) << "word " << i;
    } else {
      EXPECT_EQ(plain[i], unicode[i]) << "word " << i;
    }
  }
}

}  // namespace
}  // namespace orvela
