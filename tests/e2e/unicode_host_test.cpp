// The stand-in host in the Unicode mode, against the real IN_Orvela.dll with
// UnicodeHost=1 on a Western system (code page 1252): the record's flag chooses the
// mode, the files go over as UTF-16 from the host's wide command line, and the UTF-16
// titles come out of the event lines as UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/prepare_fixtures.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_host_run.h"
#include "support/win32/wide_files.h"

namespace orvela::test {
namespace {

constexpr unsigned kHostBound = 30000;

const StandinEvent* First(const std::vector<StandinEvent>& events, const std::string& name) {
  for (const StandinEvent& e : events) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

class UnicodeHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1252u, GetACP()); }
  void TearDown() override {
    if (play_ && !WaitForDriverMutex(false, 8000)) {
      ADD_FAILURE() << "the driver did not end with the host";
      EndDriversOfLog(play_->LogPath());
    }
  }
  void Open(const char* unicodeHost) {
    E2ePlaySettings settings;
    settings.durationMs = 400;
    if (unicodeHost) settings.otherKeys = {{"UnicodeHost", unicodeHost}};
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_unicode_host");
    ASSERT_TRUE(play_->Ready());
  }
  TempFolder media_{"e2e_unicode_media"};
  std::unique_ptr<E2ePlayDirectory> play_;
};

TEST_F(UnicodeHost, TheRecordsFlagChoosesTheModeAndTheTitlesComeAsUtf8) {
  Open("1");
  std::wstring folder = WideAscii(media_.Path()) + L"悪魔城 Ünïcødé ə\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  std::wstring song = folder + L"ソング.mdx";
  // 悪魔城ドラキュラ in Shift-JIS, the bank beside the song.
  ASSERT_TRUE(WriteWideFile(song, MdxFile("\x88\xAB\x96\x82\x8F\xE9\x83\x68\x83\x89\x83\x4C\x83\x85"
                                      "\x83\x89\r\n",
                                      "bank", MdxBody(2000))));
  ASSERT_TRUE(WriteWideFile(folder + L"bank.pdx", PdxBank(4, 64)));
  std::wstring missing = folder + L"none.mdx";  // offered, but not there
  const std::string title = u8"悪魔城ドラキュラ";

  for (const wchar_t* option : {L"", L"--unicode "}) {
    SCOPED_TRACE(Utf8Of(option));
    std::string dll = play_->DllPath();
    StandinHostRun run = RunStandinHostWide(
        option + (L"\"" + WideAscii(dll) + L"\" \"" + song + L"\" \"" + missing + L"\""), kHostBound);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    const StandinEvent* module = First(run.events, "module");
    ASSERT_NE(nullptr, module) << run.output;
    EXPECT_EQ("unicode", module->Get("mode"));
    EXPECT_EQ(0x0F000100, module->Int("version"));

    std::vector<StandinEvent> entries;
    for (const StandinEvent& e : run.events) {
      if (e.name == "entry") entries.push_back(e);
    }
    ASSERT_EQ(2u, entries.size()) << run.output;
    EXPECT_EQ(title, entries[0].Get("title"));
    EXPECT_EQ("(" + Utf8Of(missing) + ")", entries[1].Get("title"));

    const StandinEvent* started = First(run.events, "started");
    ASSERT_NE(nullptr, started) << run.output;
    EXPECT_EQ(title, started->Get("title"));
    // The driver got a path it could open, and found the bank beside it.
    std::vector<StandinEvent> songs = DriverSongs(play_->DriverLog());
    ASSERT_FALSE(songs.empty());
    EXPECT_EQ(1, songs.back().Int("exists")) << songs.back().line;
    EXPECT_EQ("found", songs.back().Get("pdx")) << songs.back().line;
  }
}

// A folder given to the host is read as the real host reads it in the Unicode mode:
// with the wide functions, so that the names the system's code page cannot hold reach
// the module whole, in the folder's name order.
TEST_F(UnicodeHost, TheFilesOfAFolderReachTheModuleUnderTheirOwnNames) {
  Open("1");
  std::wstring folder = WideAscii(media_.Path()) + L"悪魔城 ə";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\Ünïcødé").c_str(), nullptr));
  struct Song {
    std::wstring name;  // below the folder
    std::string titleBytes;  // Shift-JIS
    std::string title;
  } songs[] = {
      {L"a ソング.mdx", "\x83\x5C\x83\x93\x83\x4F", u8"ソング"},
      {L"b ə.mdx", "\x95\x5C\x8E\xA6", u8"表示"},
      {L"Ünïcødé\\c \U0001F3B5.mdx", "Note", "Note"},
  };
  for (const Song& song : songs) {
    ASSERT_TRUE(WriteWideFile(folder + L"\\" + song.name,
                              MdxFile(song.titleBytes + "\r\n", "bank", MdxBody(2000))));
  }
  ASSERT_TRUE(WriteWideFile(folder + L"\\bank.pdx", PdxBank(4, 64)));
  ASSERT_TRUE(WriteWideFile(folder + L"\\Ünïcødé\\bank.pdx", PdxBank(4, 64)));

  StandinHostRun run = RunStandinHostWide(
      L"\"--dir=" + folder + L"\" \"" + WideAscii(play_->DllPath()) + L"\"",
      kHostBound);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(0, run.exitCode) << run.output;
  std::vector<StandinEvent> entries;
  for (const StandinEvent& e : run.events) {
    if (e.name == "entry") entries.push_back(e);
  }
  ASSERT_EQ(3u, entries.size()) << run.output;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(songs[i].title, entries[i].Get("title")) << entries[i].line;
  }
  std::vector<StandinEvent> played = DriverSongs(play_->DriverLog());
  ASSERT_EQ(3u, played.size()) << run.output;
  for (const StandinEvent& song : played) {
    EXPECT_EQ(1, song.Int("exists")) << song.line;
    EXPECT_EQ("found", song.Get("pdx")) << song.line;
  }
}

TEST_F(UnicodeHost, TheOptionRefusesAModuleWithoutTheUnicodeRecord) {
  for (const char* value : {static_cast<const char*>(nullptr), "0"}) {
    Open(value);
    StandinHostRun run = RunStandinHost("--unicode \"" + play_->DllPath() + "\"", kHostBound);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(4, run.exitCode) << run.output;
    const StandinEvent* error = First(run.events, "error");
    ASSERT_NE(nullptr, error) << run.output;
    EXPECT_NE(std::string::npos, error->Get("text").find("no Unicode record")) << run.output;
    // Without the option the same module plays in the ANSI mode.
    run = RunStandinHost("\"" + play_->DllPath() + "\"", kHostBound);
    const StandinEvent* module = First(run.events, "module");
    ASSERT_NE(nullptr, module) << run.output;
    EXPECT_EQ("ansi", module->Get("mode"));
    EXPECT_EQ(0x100, module->Int("version"));
  }
}

}  // namespace
}  // namespace orvela::test
