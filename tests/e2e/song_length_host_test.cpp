// Song lengths through the real IN_Orvela.dll under the stand-in host: with SongLoops
// and SongFadeMs in the INI beside the library, the playlist's entries (GetFileInfo)
// and the length of what plays (GetLength after Play) are the computed ones; without
// them every MDX song shows the default as before. SPC binary tags give their length
// either way.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/fresh_temp.h"
#include "info/mdx_length.h"
#include "mdc/convert.h"
#include "support/mdc_builder.h"
#include "support/info_fixtures.h"
#include "support/mdx_song_builder.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_host_run.h"

namespace orvela::test {
namespace {

constexpr unsigned kHostBound = 120000;

// Loops of 100 and 150 steps: the second loop count after 4301 ms.
Bytes LoopingSong() {
  return MdxSongFile({{0x63, 0xF1, 0xFF, 0xFC}, {0x7F, 0x15, 0xF1, 0xFF, 0xFB}}, 9, "Looping\r\n");
}
// A rest of 128 steps and the end: 1835 ms, whatever the loop count.
Bytes EndingSong() { return MdxSongFile({{0x7F, 0xF1, 0x00}}, 9, "Ending\r\n"); }
// A loop to itself without a rest: no length.
Bytes DamagedSong() { return MdxSongFile({{0xF1, 0xFF, 0xFD}}, 9, "Damaged\r\n"); }

Bytes BinarySpc() {
  const char seconds[3] = {'\x80', '\0', '\0'};  // 128 s in the tag's binary form
  Bytes spc = SpcFile("Binary", "e2e", seconds);
  spc.resize(0x10200, 0);
  return spc;
}

std::vector<long long> Field(const std::vector<StandinEvent>& events, const std::string& name,
                             const std::string& key) {
  std::vector<long long> values;
  for (const StandinEvent& e : EventsNamed(events, name)) values.push_back(e.Int(key));
  return values;
}

class SongLengthHostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (play_ && !WaitForDriverMutex(false, 8000)) {
      ADD_FAILURE() << "the driver did not end with the host";
      EndDriversOfLog(play_->LogPath());
    }
  }

  // A play directory whose INI carries extraKeys behind the usual ones.
  void MakePlayDirectory(const std::string& extraKeys) {
    E2ePlaySettings settings;
    settings.durationMs = 300;
    settings.types = {{"MDX songs", "MDX", "/X"}, {"SPC songs", "SPC", ""}, {"MDC songs", "MDC", ""}};
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_lengths");
    ASSERT_TRUE(play_->Ready());
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(play_->File("IN_Orvela.ini"), &ini));
    ASSERT_TRUE(WriteWholeFile(play_->File("IN_Orvela.ini"), ini + extraKeys));
  }

  StandinHostRun Run(const std::vector<std::string>& files) {
    std::string arguments = "--timeout=" + std::to_string(kHostBound) + " " + Quoted(play_->DllPath());
    for (const std::string& file : files) arguments += " " + Quoted(file);
    StandinHostRun run = RunStandinHost(arguments, kHostBound + 20000);
    EXPECT_TRUE(run.finished) << run.output;
    return run;
  }

  std::vector<std::string> WriteSongs() {
    return {play_->Write("looping.mdx", LoopingSong()),
            play_->Write("packed.mdx", PackMdxBody(EndingSong())),
            play_->Write("damaged.mdx", DamagedSong()), play_->Write("binary.spc", BinarySpc())};
  }

  std::unique_ptr<E2ePlayDirectory> play_;
};

TEST_F(SongLengthHostTest, TheIniTurnsComputedLengthsOn) {
  MakePlayDirectory("SongLoops=2\r\nSongFadeMs=4000\r\n");
  StandinHostRun run = Run(WriteSongs());
  SCOPED_TRACE(run.output);
  EXPECT_EQ(0, run.exitCode);
  // The fade only lengthens the song that loops; the damaged one keeps the default.
  const std::vector<long long> expected = {4301 + 4000, 1835, 300000, 128000};
  EXPECT_EQ(expected, Field(run.events, "entry", "length")) << "the playlist's lengths";
  EXPECT_EQ(expected, Field(run.events, "started", "length")) << "GetLength after each Play";
  std::vector<StandinEvent> entries = EventsNamed(run.events, "entry");
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ("Looping", entries[0].Get("title"));
  EXPECT_EQ("Ending", entries[1].Get("title"));
}

TEST_F(SongLengthHostTest, WithoutTheSettingMdxSongsKeepTheDefault) {
  MakePlayDirectory("SongLoops=\r\nSongFadeMs=4000\r\n");
  StandinHostRun run = Run(WriteSongs());
  SCOPED_TRACE(run.output);
  EXPECT_EQ(0, run.exitCode);
  const std::vector<long long> expected = {300000, 300000, 300000, 128000};
  EXPECT_EQ(expected, Field(run.events, "entry", "length"));
  EXPECT_EQ(expected, Field(run.events, "started", "length"));
}

TEST_F(SongLengthHostTest, AnMdcSongIsTimedAsTheMdxItsConversionMakes) {
  MakePlayDirectory("SongLoops=2\r\nSongFadeMs=4000\r\n");
  Bytes mdc = LoopingMdcSong();
  // What this process computes for the translated song is what the library must show.
  std::vector<uint8_t> mdx;
  ASSERT_TRUE(TranslateMdcToMdx(ByteView(mdc.data(), mdc.size()), &mdx));
  int expected = 0;
  ASSERT_TRUE(MdxSongLengthMs(ByteView(mdx.data(), mdx.size()), 2, 4000, &expected));
  ASSERT_NE(300000, expected);
  StandinHostRun run = Run({play_->Write("looping.mdc", mdc)});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ(std::vector<long long>{expected}, Field(run.events, "entry", "length"));
  EXPECT_EQ(std::vector<long long>{expected}, Field(run.events, "started", "length"));
}

}  // namespace
}  // namespace orvela::test

// The whole program's scratch files go to a directory of its own.
static ::testing::Environment* const kFreshTemp =
    ::testing::AddGlobalTestEnvironment(new orvela::test::FreshTempEnvironment);
