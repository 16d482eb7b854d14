// SPC lengths: the text form of the ID666 tag read as it always was, and only where it
// gives no length, the two bytes at 0xA9 as the binary form's seconds.
#include <gtest/gtest.h>

#include <string>

#include "info/file_info.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace orvela {
namespace {

using test::InfoBytes;
using test::TempFolder;
using test::SpcFile;

TEST(SpcLength, BinaryTagsCountWhereTheTextGivesNone) {
  const struct {
    const char* what;
    char seconds[3];
    int lengthMs;
  } cases[] = {
      {"text digits as before", {'1', '2', '\0'}, 12000},
      {"text of three digits", {'1', '8', '0'}, 180000},
      {"binary 128 seconds", {'\x80', '\0', '\0'}, 128000},
      {"binary 1 second", {'\x01', '\0', '\0'}, 1000},
      {"binary 8190 seconds, the longest", {'\xFE', '\x1F', '\0'}, 8190000},
      {"binary 8191 seconds is too long", {'\xFF', '\x1F', '\0'}, 300000},
      {"binary 0", {'\0', '\0', '\x05'}, 300000},
      // The text gives 0 ('0', then a byte below '0'): the bytes 0x30 0x00 are 48.
      {"text 0, read as binary", {'0', '\0', '\0'}, 48000},
      {"text 000 is 0x3030 seconds in binary, too long", {'0', '0', '0'}, 300000},
      // A high byte first is no text; as binary, 0x81 0x01 is 385 seconds.
      {"binary with a high first byte", {'\x81', '\x01', '\0'}, 385000},
      {"binary with a text-like high byte", {'\x81', '2', '0'}, 300000},
      {"blank before digits, too long as binary", {' ', '1', '2'}, 300000},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    std::string path = folder.Write("tag.spc", SpcFile("S", "G", c.seconds));
    int length = -1;
    GetFileInfo(SongLengthSettings(), path.c_str(), nullptr, &length);
    EXPECT_EQ(c.lengthMs, length) << c.what;
  }
}

TEST(SpcLength, ABinaryTagNeedsBothItsBytes) {
  TempFolder folder;
  const char seconds[3] = {'\x80', '\0', '\0'};
  InfoBytes whole = SpcFile("S", "G", seconds);
  for (size_t size : {size_t{0xA9}, size_t{0xAA}, size_t{0xAB}}) {
    InfoBytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    std::string path = folder.Write("cut.spc", cut);
    int length = -1;
    GetFileInfo(SongLengthSettings(), path.c_str(), nullptr, &length);
    EXPECT_EQ(size == 0xAB ? 128000 : 300000, length) << size;
  }
}

}  // namespace
}  // namespace orvela
