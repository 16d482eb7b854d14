// The host's Unicode mode end to end on a Western system (code page 1252): songs in
// folders and under names that code page cannot hold, handed over as UTF-16, reach the
// stand-in driver by paths it can open, with their banks found; titles come back as
// UTF-16. Through the real IN_Orvela.dll (where Wine makes short names), and through
// the module's own Play with a short-name lookup that finds none (the scratch copies).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/unicode_entries.h"
#include "hostapi/input_module.h"
#include "playback/playback.h"
#include "prepare/scratch.h"
#include "settings/configuration.h"
#include "support/info_fixtures.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"
#include "support/settings_reader.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/wide_files.h"

namespace orvela::test {
namespace {

constexpr unsigned kDriverBound = 15000;

// Shift-JIS: the title 悪魔城ドラキュラ, and the bank's name バンク.
const char kTitleBytes[] = "\x88\xAB\x96\x82\x8F\xE9\x83\x68\x83\x89\x83\x4C\x83\x85\x83\x89";
const wchar_t kTitle[] = L"悪魔城ドラキュラ";
const char kBankBytes[] = "\x83\x6F\x83\x93\x83\x4E";
const wchar_t kBankFile[] = L"バンク.PDX";

Bytes Mdx(const std::string& bankName) {
  return MdxFile(std::string(kTitleBytes) + "\r\n", bankName, MdxBody(3000));
}

struct SongCase {
  const char* what;
  std::vector<std::wstring> folders;
  std::wstring song;
  Bytes bytes;
  std::wstring bank;  // written beside the song; empty: none
};

std::vector<SongCase> SongCases() {
  return {
      {"outside 1252", {L"悪魔城"}, L"song.mdx", Mdx("bank"), L"bank.pdx"},
      {"outside 932 and 1252", {L"Ünïcødé", L"悪魔城"}, L"ə.mdx", Mdx("BANK"), L"bank.PDX"},
      {"outside both, MDC", {L"ə schwa"}, L"\U0001F3B5.mdc", MdcNamingBank("mdcbank.pdx"),
       L"mdcbank.pdx"},
  };
}

class UnicodeDll : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1252u, GetACP()); }
  void TearDown() override {
    module_.reset();
    if (play_) {
      if (!WaitForDriverMutex(false, 8000)) ADD_FAILURE() << "the driver did not end on Quit";
      EndDriversOfLog(play_->LogPath());
    }
    play_.reset();
  }

  UnicodeInputModule* Open() {
    E2ePlaySettings settings;
    settings.types = {{"MDX", "MDX", "/X"}, {"MDC", "MDC", ""}, {"SPC", "SPC", ""}};
    settings.otherKeys = {{"UnicodeHost", "1"}, {"TagCodePage", "932"}};
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_unicode");
    EXPECT_TRUE(play_->Ready());
    module_ = std::make_unique<E2eModule>(play_->DllPath());
    if (!module_->Loaded()) return nullptr;
    return reinterpret_cast<UnicodeInputModule*>(&module_->Record());
  }

  TempFolder temp_{"e2e_unicode_scratch", TempFolder::Role::ProcessTemp};
  std::unique_ptr<E2ePlayDirectory> play_;
  std::unique_ptr<E2eModule> module_;
};

TEST_F(UnicodeDll, SongsUnderNamesOutsideTheCodePagePlayByShortNamesWithTheirBanks) {
  UnicodeInputModule* record = Open();
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(0x0F000100, record->version);
  std::vector<SongCase> cases = SongCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const SongCase& c = cases[i];
    SCOPED_TRACE(c.what);
    std::wstring folder = WideFolder(temp_.Path(), c.folders);
    std::wstring song = folder + c.song;
    ASSERT_TRUE(WriteWideFile(song, c.bytes));
    ASSERT_TRUE(WriteWideFile(folder + c.bank, PdxBank(4, 64)));

    wchar_t title[kUnicodeTitleUnits];
    int length = 0;
    record->GetFileInfo(song.c_str(), title, &length);
    if (c.song.find(L".mdx") != std::wstring::npos) {
      EXPECT_STREQ(kTitle, title);
    }

    ASSERT_EQ(0, record->Play(song.c_str()));
    std::vector<StandinEvent> log;
    ASSERT_TRUE(play_->WaitForDriver(
        [&](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() > i; }, kDriverBound,
        &log));
    StandinEvent played = DriverSongs(log)[i];
    EXPECT_EQ(1, played.Int("exists")) << played.line;
    if (c.song.find(L".mdx") != std::wstring::npos) {
      EXPECT_EQ("found", played.Get("pdx")) << played.line;
      EXPECT_EQ(std::string::npos, played.Get("path").find('?')) << played.line;
    } else {
      // The MDC song went through the conversion, bank and all: an MDX the driver reads.
      EXPECT_EQ("found", played.Get("pdx")) << played.line;
    }

    // What plays: the title once more, and the default title of an empty file in the
    // same folder is its UTF-16 path.
    wchar_t playing[kUnicodeTitleUnits];
    record->GetFileInfo(nullptr, playing, &length);
    EXPECT_STREQ(title, playing);
    record->Stop();
  }
  std::wstring odd = WideFolder(temp_.Path(), {L"悪魔城"}) + L"ə.xyz";
  ASSERT_TRUE(WriteWideFile(odd, Bytes(10, 0)));
  wchar_t title[kUnicodeTitleUnits];
  int length = 0;
  record->GetFileInfo(odd.c_str(), title, &length);
  EXPECT_EQ(L"(" + odd + L")", std::wstring(title));
  EXPECT_EQ(300000, length);
}

TEST_F(UnicodeDll, ConsoleTagsDecodeWithTheTagCodePage) {
  UnicodeInputModule* record = Open();
  ASSERT_NE(nullptr, record);
  std::wstring folder = WideFolder(temp_.Path(), {L"ゲーム"});
  std::wstring spc = folder + L"曲.spc";
  // ソーサリアン as song and game.
  const char name[] = "\x83\x5C\x81\x5B\x83\x54\x83\x8A\x83\x41\x83\x93";
  ASSERT_TRUE(WriteWideFile(spc, SpcFile(name, name, "090")));
  wchar_t title[kUnicodeTitleUnits];
  int length = 0;
  record->GetFileInfo(spc.c_str(), title, &length);
  EXPECT_STREQ(L"ソーサリアン [ ソーサリアン ]", title);
  EXPECT_EQ(90000, length);
}

// The module's own Play with no short names to be had, against the stand-in driver.
class UnicodeCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1252u, GetACP());
    E2ePlaySettings settings;
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_copies");
    ASSERT_TRUE(play_->Ready());
    configuration_ = ConfigurationFrom({{"MDXDRVPath", play_->DriverSetting()},
                                        {"TYP_0", "MDX"},
                                        {"EXT_0", "MDX"},
                                        {"OPT_0", "/X"}});
    Init();
  }
  void TearDown() override {
    Stop();
    QuitUnicode();
    if (play_) {
      if (!WaitForDriverMutex(false, 8000)) ADD_FAILURE() << "the driver did not end on Quit";
      EndDriversOfLog(play_->LogPath());
    }
  }
  static unsigned long NoShortNames(const wchar_t*, wchar_t*, unsigned long) { return 0; }

  Configuration configuration_{};
  TempFolder temp_{"e2e_copies_scratch", TempFolder::Role::ProcessTemp};
  std::unique_ptr<E2ePlayDirectory> play_;
};

TEST_F(UnicodeCopies, WithoutShortNamesTheDriverPlaysCopiesThatFindTheirBanks) {
  struct Case {
    const char* what;
    std::vector<std::wstring> folders;
    std::wstring song;
    Bytes bytes;
    std::wstring bank;
  } cases[] = {
      {"Shift-JIS bank name", {L"悪魔城"}, L"ソング.mdx", Mdx(kBankBytes), kBankFile},
      {"outside both", {L"Ünïcødé", L"ə"}, L"\U0001F3B5.mdx", Mdx("bank"), L"BANK.pdx"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::wstring folder = WideFolder(temp_.Path(), c.folders);
    std::wstring song = folder + c.song;
    ASSERT_TRUE(WriteWideFile(song, c.bytes));
    ASSERT_TRUE(WriteWideFile(folder + c.bank, PdxBank(4, 64)));
    ASSERT_EQ(0, PlayHostPathWith(configuration_, song.c_str(), &NoShortNames));
    std::vector<StandinEvent> log;
    ASSERT_TRUE(play_->WaitForDriver(
        [&](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() > i; }, kDriverBound,
        &log));
    StandinEvent played = DriverSongs(log)[i];
    EXPECT_EQ(1, played.Int("exists")) << played.line;
    EXPECT_EQ("found", played.Get("pdx")) << played.line;
    EXPECT_EQ(temp_.Path(), played.Get("u")) << played.line;
    EXPECT_EQ(0, played.Get("path").find(temp_.Path())) << played.line;
    std::vector<std::string> lines = DriverCommandLines(log);
    ASSERT_EQ(i + 1, lines.size());
    EXPECT_EQ(play_->DriverSetting() + " /U " + temp_.Path() + " /X \"" + CopySongScratchSlot + "\"",
              lines[i]);

    wchar_t title[kUnicodeTitleUnits];
    int length = 0;
    DescribeHostPath(configuration_, nullptr, &NoShortNames, title, &length);
    EXPECT_STREQ(kTitle, title);
    // A file that only the wide functions reach is described from its bytes.
    DescribeHostPath(configuration_, song.c_str(), &NoShortNames, title, &length);
    EXPECT_STREQ(kTitle, title);
    Stop();
  }
}

// A path longer than any ANSI path (the host takes up to 1023 units) has neither an
// ANSI form nor, here, a short name: the song is described from its bytes by the
// extension of its UTF-16 path, and plays as a copy that finds its bank.
TEST_F(UnicodeCopies, ASongUnderAPathLongerThanAnAnsiPathIsDescribedAndPlayed) {
  std::wstring folder =
      WideFolder(temp_.Path(), std::vector<std::wstring>(5, std::wstring(60, L'f')));
  std::wstring song = folder + L"song.mdx";
  ASSERT_GT(song.size(), 300u);
  ASSERT_TRUE(WriteWideFile(song, Mdx("bank")));
  ASSERT_TRUE(WriteWideFile(folder + L"bank.pdx", PdxBank(4, 64)));

  wchar_t title[kUnicodeTitleUnits];
  int length = 0;
  DescribeHostPath(configuration_, song.c_str(), &NoShortNames, title, &length);
  EXPECT_STREQ(kTitle, title);

  ASSERT_EQ(0, PlayHostPathWith(configuration_, song.c_str(), &NoShortNames));
  std::vector<StandinEvent> log;
  ASSERT_TRUE(play_->WaitForDriver(
      [](const std::vector<StandinEvent>& e) { return !DriverSongs(e).empty(); }, kDriverBound,
      &log));
  StandinEvent played = DriverSongs(log)[0];
  EXPECT_EQ(1, played.Int("exists")) << played.line;
  EXPECT_EQ("found", played.Get("pdx")) << played.line;
  DescribeHostPath(configuration_, nullptr, &NoShortNames, title, &length);
  EXPECT_STREQ(kTitle, title);
}

}  // namespace
}  // namespace orvela::test
