// MDC songs get their play length as the MDX song their conversion makes of them: the
// playlist shows for song.mdc what it shows for the MDX file that translation writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/file_info.h"
#include "mdc/convert.h"
#include "settings/configuration.h"
#include "support/fixture_files.h"
#include "support/mdc_builder.h"
#include "support/settings_reader.h"

namespace orvela {
namespace {

using test::Bytes;
using test::ConfigurationFrom;
using test::MdcSong;
using test::LoopingMdcSong;
using test::MdcStream;
using test::TempFolder;

// One channel of notes that ends: the same length for every loop count.
Bytes EndingMdc() {
  MdcSong song;
  MdcStream notes;
  notes.Tempo(180).Note(48, 100, 60, 60).Rest(30).Note(50, 100, 90, 80).End();
  song.tracks = {{0, notes.bytes()}};
  return test::MdcFile(song);
}

class MdcLengthTest : public ::testing::Test {
 protected:
  // The length settings of a module configured with these keys.
  void Configure(const test::Settings& keys) { lengths_ = ConfigurationFrom(keys).songLengths; }

  int LengthOf(const std::string& path) {
    int length = -1;
    GetFileInfo(lengths_, path.c_str(), nullptr, &length);
    return length;
  }

  // The length the playlist shows for the MDX file that the translation of mdc makes.
  int LengthOfTranslation(const Bytes& mdc) {
    std::vector<uint8_t> mdx;
    EXPECT_TRUE(TranslateMdcToMdx(ByteView(mdc.data(), mdc.size()), &mdx));
    return LengthOf(folder_.Write("translated.mdx", mdx));
  }

  TempFolder folder_;
  SongLengthSettings lengths_;
};

TEST_F(MdcLengthTest, IsTheLengthOfTheTranslatedSong) {
  const struct {
    const char* name;
    Bytes song;
    bool loops;
  } songs[] = {{"looping.mdc", LoopingMdcSong(), true}, {"ending.mdc", EndingMdc(), false}};
  for (const auto& s : songs) {
    SCOPED_TRACE(s.name);
    std::string path = folder_.Write(s.name, s.song);
    Configure({{"SongLoops", "1"}});
    int once = LengthOf(path);
    EXPECT_EQ(LengthOfTranslation(s.song), once);
    EXPECT_NE(kDefaultLengthMs, once) << "computed, not the default";
    EXPECT_GT(once, 0);

    Configure({{"SongLoops", "2"}, {"SongFadeMs", "3000"}});
    int twice = LengthOf(path);
    EXPECT_EQ(LengthOfTranslation(s.song), twice);
    if (s.loops) {
      EXPECT_GT(twice, once + 3000) << "a second loop count and the fade";
    } else {
      EXPECT_EQ(once, twice) << "a song that ends takes no fade";
    }

    // In memory, as the fuzz targets and the host's Play see it.
    int image = -1;
    DescribeImage(lengths_, FileKind::Mdc, ByteView(s.song.data(), s.song.size()), path.c_str(),
                  nullptr, &image);
    EXPECT_EQ(twice, image);
  }
}

TEST_F(MdcLengthTest, WithLengthsOffOrWithoutASongTheDefaultStays) {
  std::string song = folder_.Write("song.mdc", LoopingMdcSong());
  Configure({});
  EXPECT_EQ(kDefaultLengthMs, LengthOf(song));

  Configure({{"SongLoops", "2"}});
  Bytes notMdc(200, 0x41);
  EXPECT_EQ(kDefaultLengthMs, LengthOf(folder_.Write("not-mdc.mdc", notMdc)));
  Bytes cut = LoopingMdcSong();
  cut.resize(30);
  EXPECT_EQ(kDefaultLengthMs, LengthOf(folder_.Write("cut.mdc", cut)));
  EXPECT_EQ(kDefaultLengthMs, LengthOf(folder_ / "missing.mdc"));
}

}  // namespace
}  // namespace orvela
