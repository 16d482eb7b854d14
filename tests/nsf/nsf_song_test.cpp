/*
 * Checks how TakeNsfSong takes the song count and start song from an NSF file's header, and when
 * it lets the current song stand. The tests write small files into a temporary folder, hand over
 * their paths and then look at SongCount, CurrentSong and LastNsfPath. That state is global and
 * outlives a test, so the fixture resets it before and after each one. Within a test the order of
 * calls matters, since the outcome depends on the path taken last.
 */
#include <gtest/gtest.h>

#include <string>

#include "nsf/nsf_song.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace orvela {
namespace {

using test::InfoBytes;
using test::TempFolder;
using test::NsfHeader;

class TakeNsfSongTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetNsfSongState(); }
  void TearDown() override { ResetNsfSongState(); }
  TempFolder folder_;
};

TEST_F(TakeNsfSongTest, TakesSongCountAndStartSongFromTheHeader) {
  struct HeaderCase {
    const char* name;
    uint8_t songs;
    uint8_t start;
    int expectedCount;
    int expectedSong;
  } const cases[] = {
      {"twelve songs from the fourth", 12, 4, 12, 4},
      {"zero songs count as one", 0, 2, 1, 2},
      {"start song 0 starts at 1", 5, 0, 5, 1},
      {"start song beyond the count is taken as it is", 3, 9, 3, 9},
      {"255 songs", 255, 255, 255, 255},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each case is needed: under a repeated path the song of the case before would
    // be kept.
    std::string path = folder_.Write("song" + std::to_string(n++) + ".nsf",
                                     NsfHeader("Game", c.songs, c.start));
    TakeNsfSong(path.c_str());
    EXPECT_EQ(c.expectedCount, SongCount) << c.name;
    EXPECT_EQ(c.expectedSong, CurrentSong()) << c.name;
    EXPECT_EQ(path, LastNsfPath) << c.name;
  }
}

// A file with the magic that ends early is still an NSF file; what it lacks counts as 0.
TEST_F(TakeNsfSongTest, AShortHeaderLacksItsLastBytes) {
  // With 7 bytes the count at offset 6 is there but the start song at offset 7 is not, so 12 songs
  // start at 1. With 6 or 4 bytes the count is missing too and becomes 1.
  struct ShortCase {
    size_t size;
    int expectedCount;
    int expectedSong;
  } const cases[] = {{7, 12, 1}, {6, 1, 1}, {4, 1, 1}};
  for (const auto& c : cases) {
    // A leftover 9 shows that the 1 expected below was set by this call.
    CurrentSongNumber = 9;
    InfoBytes header = NsfHeader("Game", 12, 4);
    header.resize(c.size);
    std::string path = folder_.Write("cut" + std::to_string(c.size) + ".nsf", header);
    TakeNsfSong(path.c_str());
    EXPECT_EQ(c.expectedCount, SongCount) << c.size;
    EXPECT_EQ(c.expectedSong, CurrentSong()) << c.size;
    EXPECT_EQ(path, LastNsfPath) << c.size;
  }
}

TEST_F(TakeNsfSongTest, TheSamePathKeepsTheSongAndAnotherStartsAtItsOwn) {
  std::string first = folder_.Write("first.nsf", NsfHeader("A", 10, 2));
  std::string second = folder_.Write("second.nsf", NsfHeader("B", 6, 5));
  TakeNsfSong(first.c_str());
  EXPECT_EQ(2, CurrentSong());
  CurrentSongNumber = 7;  // moved by the host's controls
  TakeNsfSong(first.c_str());
  EXPECT_EQ(7, CurrentSong());
  EXPECT_EQ(10, SongCount);
  TakeNsfSong(second.c_str());
  EXPECT_EQ(5, CurrentSong());
  EXPECT_EQ(6, SongCount);
  // Only the last path is remembered, so coming back to the first file starts it at 2 again, not
  // at the 7 it was left on.
  TakeNsfSong(first.c_str());
  EXPECT_EQ(2, CurrentSong());
#ifdef _WIN32
  // Windows paths ignore case, and so does the comparison.
  CurrentSongNumber = 9;
  std::string shouted = first;
  for (auto& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  TakeNsfSong(shouted.c_str());
  EXPECT_EQ(9, CurrentSong());
#endif
}

TEST_F(TakeNsfSongTest, AnythingButAnNsfFileCountsAsOneSongAndKeepsTheSong) {
  std::string real = folder_.Write("real.nsf", NsfHeader("A", 8, 3));
  TakeNsfSong(real.c_str());
  ASSERT_EQ(8, SongCount);
  // The spoilt headers name start song 6, so a header taken by mistake would stand out against the
  // 3 kept from the real file.
  InfoBytes wrongMagic = NsfHeader("A", 8, 6);
  wrongMagic[3] = 'X';
  InfoBytes shortMagic = NsfHeader("A", 8, 6);
  shortMagic.resize(3);
  const std::string paths[] = {
      folder_.Write("magic.nsf", wrongMagic),
      folder_.Write("short.nsf", shortMagic),
      folder_.Write("empty.nsf", {}),
      folder_ / "missing.nsf",
      test::MakeDirectory(folder_ / "dir.nsf"),
  };
  for (const auto& path : paths) {
    // Put back to 8 so that each path must bring the count down to 1 itself.
    SongCount = 8;
    TakeNsfSong(path.c_str());
    EXPECT_EQ(1, SongCount) << path;
    EXPECT_EQ(3, CurrentSong()) << path;
    EXPECT_EQ(real, LastNsfPath) << path;
  }
}

}  // namespace
}  // namespace orvela
