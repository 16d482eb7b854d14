// Songs and banks whose folder or file names hold a Shift-JIS character with the trail
// byte 0x5C (the katakana "so", 0x83 0x5C, and the kanji "hyou", 0x95 0x5C), through
// the real IN_Orvela.dll and the stand-in driver under code page 932: the bank is found
// where it lies and the driver is told that folder whole, packed and plain alike.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/fresh_temp.h"
#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_driver_control.h"

namespace orvela::test {
namespace {

const std::string kSo = "\x83\x5C";    // a katakana whose second byte is '\'
const std::string kHyou = "\x95\x5C";  // a kanji whose second byte is '\'

// Through the ANSI entry, so that the name is read in the code page under test.
std::string MakeAnsiDirectory(const std::string& path) {
  CreateDirectoryA(path.c_str(), nullptr);
  return path + "\\";
}

std::string TempPath() {
  char path[MAX_PATH] = "";
  GetTempPathA(sizeof path, path);
  return path;
}

struct JisCase {
  const char* what;
  std::string songFolder;  // below the play directory; "" for the play directory itself
  std::string songName;
  std::string bankName;    // as the song names it, and as the file beside it is named
  bool packedSong;
  bool packedBank;
  std::string bankFolder;  // a PDXPath folder (given without its separator) holding the
                           // bank instead of the song's folder; "" for none
};

TEST(ShiftJisPaths, BanksAreFoundBesideSongsWhoseNamesHoldTheTrailByte) {
  ASSERT_EQ(932u, GetACP()) << "these cases need code page 932";
  TempFolder temp{"e2e_scratch", TempFolder::Role::ProcessTemp};
  const JisCase cases[] = {
      {"plain song in a folder ending in so", "a" + kSo, "song.mdx", "bank", false, false, ""},
      {"plain song named so", "", kSo + ".mdx", "bank", false, false, ""},
      {"plain song in folder so, named hyou", kSo, kHyou + ".mdx", "bank", false, false, ""},
      {"bank named hyou beside a plain song", "b", "song.mdx", kHyou, false, false, ""},
      {"packed song in folder so", "c" + kSo, "song.mdx", "bank", true, false, ""},
      {"packed song named so, bank named hyou", "d", kSo + ".mdx", kHyou, true, false, ""},
      {"packed bank in folder so", "e" + kSo, "song.mdx", "bank", false, true, ""},
      {"packed bank named so in folder hyou", kHyou, "song.mdx", kSo, false, true, ""},
      {"bank in a search folder ending in hyou", "f", "song.mdx", "bank", false, false,
       "pdx" + kHyou},
  };

  std::vector<std::string> pdxPaths;
  E2ePlaySettings settings;
  settings.durationMs = 60000;
  TempFolder media{"e2e_jis"};
  for (const JisCase& c : cases) {
    if (!c.bankFolder.empty()) settings.pdxPaths.push_back(media.Path() + c.bankFolder);
  }
  E2ePlayDirectory play(settings, "e2e_jis_module");
  ASSERT_TRUE(play.Ready());
  {
    E2eModule module(play.DllPath());
    ASSERT_TRUE(module.Loaded());
    for (size_t i = 0; i < std::size(cases); ++i) {
      const JisCase& c = cases[i];
      SCOPED_TRACE(c.what);
      std::string folder =
          c.songFolder.empty() ? media.Path() : MakeAnsiDirectory(media.Path() + c.songFolder);
      std::string bankFolder =
          c.bankFolder.empty() ? folder : MakeAnsiDirectory(media.Path() + c.bankFolder);
      Bytes body = MdxBody(3000, static_cast<uint32_t>(i + 1));
      std::string song = folder + c.songName;
      WriteFileBytes(song, MdxFile("JIS\r\n", c.bankName, c.packedSong ? LzxEncode(body) : body));
      Bytes bank = PdxBank(4, 256, static_cast<uint32_t>(i + 1));
      WriteFileBytes(bankFolder + c.bankName + ".pdx", c.packedBank ? LzxEncode(bank) : bank);

      ASSERT_EQ(0, module.Record().Play(song.c_str()));
      std::vector<StandinEvent> log;
      ASSERT_TRUE(play.WaitForDriver(
          [&](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() > i; }, 15000,
          &log));
      StandinEvent got = DriverSongs(log)[i];
      EXPECT_EQ(1, got.Int("exists"));
      EXPECT_EQ("found", got.Get("pdx")) << "the driver finds the bank";
      EXPECT_EQ("plain", got.Get("bank")) << "and can play it";
      EXPECT_EQ("plain", got.Get("body"));
      if (c.packedBank) {
        EXPECT_EQ(TempPath(), got.Get("u")) << "the unpacked bank";
      } else {
        EXPECT_EQ(bankFolder, got.Get("u")) << "the bank's folder, whole";
        EXPECT_EQ(c.bankName, got.Get("pdxname"));
      }
      EXPECT_EQ(c.packedSong || c.packedBank ? TempPath() + "tmp_1.mdx" : song, got.Get("path"));
      module.Record().Stop();
    }
  }
  WaitForDriverMutex(false, 8000);
  EndDriversOfLog(play.LogPath());
}

}  // namespace
}  // namespace orvela::test

// The whole program's scratch files go to a directory of its own.
static ::testing::Environment* const kFreshTemp =
    ::testing::AddGlobalTestEnvironment(new orvela::test::FreshTempEnvironment);
