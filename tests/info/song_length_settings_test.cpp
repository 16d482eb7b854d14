// Song lengths through GetFileInfo as the settings ask for them: off unless SongLoops
// holds a loop count from 1 to 99, the fade added to songs that loop, every value out
// of range or unreadable taken as 0. Also the hook for songs that reach the walker
// through a translation into MDX.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/file_info.h"
#include "info/song_length.h"
#include "settings/configuration.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdx_song_builder.h"
#include "support/settings_reader.h"

namespace orvela {
namespace {

using test::Bytes;
using test::ConfigurationFrom;
using test::TempFolder;
using test::MdxSongFile;
using test::PackMdxBody;
using test::Settings;

// A rest of 100 steps, looped: 1434 ms to the first loop count, 2867 to the second.
const Bytes kLooping = MdxSongFile({{0x63, 0xF1, 0xFF, 0xFC}}, 9, "Looping\r\n");
// A rest of 128 steps, then the end: 1835 ms whatever the loop count.
const Bytes kEnding = MdxSongFile({{0x7F, 0xF1, 0x00}}, 9, "Ending\r\n");
// A loop to itself without a rest: no length.
const Bytes kDamaged = MdxSongFile({{0xF1, 0xFF, 0xFD}}, 9, "Damaged\r\n");

class SongLengthSettingsTest : public ::testing::Test {
 protected:
  // The length settings of a module configured with these keys.
  void Configure(const Settings& keys) { lengths_ = ConfigurationFrom(keys).songLengths; }

  int LengthOf(const std::string& name, const Bytes& bytes) {
    std::string path = folder_.Write(name, bytes);
    int length = -1;
    GetFileInfo(lengths_, path.c_str(), nullptr, &length);
    return length;
  }

  TempFolder folder_;
  SongLengthSettings lengths_;
};

TEST_F(SongLengthSettingsTest, ValuesAreReadOnlyInRange) {
  const struct {
    Settings settings;
    int loops;
    int fadeMs;
  } cases[] = {
      {{}, 0, 0},
      {{{"SongLoops", ""}, {"SongFadeMs", ""}}, 0, 0},
      {{{"SongLoops", "1"}}, 1, 0},
      {{{"SongLoops", "2"}, {"SongFadeMs", "0"}}, 2, 0},
      {{{"SongLoops", "99"}, {"SongFadeMs", "600000"}}, 99, 600000},
      {{{"SongLoops", "02"}, {"SongFadeMs", "05000"}}, 2, 5000},
      {{{"SongLoops", "100"}, {"SongFadeMs", "600001"}}, 0, 0},
      {{{"SongLoops", "-1"}, {"SongFadeMs", "-5000"}}, 0, 0},
      {{{"SongLoops", "+2"}, {"SongFadeMs", "+5"}}, 0, 0},
      {{{"SongLoops", "two"}, {"SongFadeMs", "5 s"}}, 0, 0},
      {{{"SongLoops", "2x"}, {"SongFadeMs", "5000ms"}}, 0, 0},
      {{{"SongLoops", "1.5"}, {"SongFadeMs", "0x10"}}, 0, 0},
      {{{"SongLoops", "4294967298"}, {"SongFadeMs", "99999999999999999999"}}, 0, 0},
      {{{"SongLoops", "000000000000002"}, {"SongFadeMs", "7"}}, 0, 7},
  };
  for (const auto& c : cases) {
    Configuration configuration{};
    configuration.songLengths = {-7, -7};
    test::BuildFrom(c.settings, &configuration);
    std::string what = c.settings.count("SongLoops") ? c.settings.at("SongLoops") : "(none)";
    EXPECT_EQ(c.loops, configuration.songLengths.loops) << what;
    EXPECT_EQ(c.fadeMs, configuration.songLengths.fadeMs) << what;
  }
}

TEST_F(SongLengthSettingsTest, GetFileInfoFollowsTheSettings) {
  const struct {
    const char* what;
    Settings settings;
    int looping;
    int ending;
  } cases[] = {
      {"off by default", {}, 300000, 300000},
      {"off with 0", {{"SongLoops", "0"}, {"SongFadeMs", "5000"}}, 300000, 300000},
      {"one loop", {{"SongLoops", "1"}}, 1434, 1835},
      {"two loops", {{"SongLoops", "2"}}, 2867, 1835},
      {"two loops and a fade", {{"SongLoops", "2"}, {"SongFadeMs", "5000"}}, 7867, 1835},
      {"the longest fade", {{"SongLoops", "1"}, {"SongFadeMs", "600000"}}, 601434, 1835},
      {"a fade out of range", {{"SongLoops", "1"}, {"SongFadeMs", "600001"}}, 1434, 1835},
      {"loops out of range", {{"SongLoops", "100"}}, 300000, 300000},
  };
  for (const auto& c : cases) {
    Configure(c.settings);
    EXPECT_EQ(c.looping, LengthOf("looping.mdx", kLooping)) << c.what;
    EXPECT_EQ(c.looping, LengthOf("packed.MDX", PackMdxBody(kLooping))) << c.what;
    EXPECT_EQ(c.ending, LengthOf("ending.mdx", kEnding)) << c.what;
    EXPECT_EQ(300000, LengthOf("damaged.mdx", kDamaged)) << c.what;
  }
}

TEST_F(SongLengthSettingsTest, TitlesStayAsTheyWereAndPlayGetsTheSameLength) {
  Configure({{"SongLoops", "2"}});
  std::string path = folder_.Write("song.mdx", kLooping);
  char title[kTitleSize] = "";
  int length = -1;
  GetFileInfo(lengths_, path.c_str(), title, &length);
  EXPECT_STREQ("Looping", title);
  EXPECT_EQ(2867, length);
  // Play asks for the file it received with no path and no title.
  ASSERT_TRUE(CopyText(CurrentFile, kPathSize, path.c_str()));
  length = -1;
  GetFileInfo(lengths_, nullptr, nullptr, &length);
  EXPECT_EQ(2867, length);
  CurrentFile[0] = '\0';
  // A song file that is gone, or is a directory, keeps the default.
  EXPECT_EQ(300000, LengthOf("empty.mdx", {}));
  std::string directory = test::MakeDirectory(folder_ / "dir.mdx");
  GetFileInfo(lengths_, directory.c_str(), nullptr, &length);
  EXPECT_EQ(300000, length);
}

// A stand-in for a translation into MDX: counts its calls and answers what it is given.
struct FakeTranslation {
  static inline int calls = 0;
  static inline bool succeeds = true;
  static inline Bytes mdx;
  static bool Translate(ByteView, std::vector<uint8_t>* out) {
    ++calls;
    if (!succeeds) return false;
    *out = mdx;
    return true;
  }
};

TEST_F(SongLengthSettingsTest, TranslatedSongsAreWalkedAsTheMdxTheyBecome) {
  const Bytes source = {'n', 'o', 't', ' ', 'm', 'd', 'x'};
  const ByteView file(source.data(), source.size());
  FakeTranslation::mdx = kLooping;
  FakeTranslation::calls = 0;
  FakeTranslation::succeeds = true;

  const SongLengthSettings off;
  const SongLengthSettings twoLoops{2, 0};
  int length = 0;
  SongLengthFrom(file, &FakeTranslation::Translate, off, &length);
  EXPECT_EQ(0, length) << "lengths off: nothing translated, nothing written";
  EXPECT_EQ(0, FakeTranslation::calls);

  SongLengthFrom(file, &FakeTranslation::Translate, twoLoops, &length);
  EXPECT_EQ(2867, length);
  EXPECT_EQ(1, FakeTranslation::calls);
  // The untranslated bytes are no MDX song: no length.
  length = 0;
  SongLengthFrom(file, nullptr, twoLoops, &length);
  EXPECT_EQ(0, length);
  // A translation that fails, or makes a song without a length, leaves the output.
  FakeTranslation::succeeds = false;
  SongLengthFrom(file, &FakeTranslation::Translate, twoLoops, &length);
  EXPECT_EQ(0, length);
  FakeTranslation::succeeds = true;
  FakeTranslation::mdx = kDamaged;
  SongLengthFrom(file, &FakeTranslation::Translate, twoLoops, &length);
  EXPECT_EQ(0, length);
  // Through the file: read whole, then translated.
  FakeTranslation::mdx = kEnding;
  std::string path = folder_.Write("song.bin", source);
  const X68kSongFormat format{&FakeTranslation::Translate, nullptr, nullptr};
  DescribeX68kSong(path.c_str(), format, twoLoops, nullptr, &length);
  EXPECT_EQ(1835, length);
}

}  // namespace
}  // namespace orvela
