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

namespace orvela::test {
namespace {

constexpr unsigned kHostBound = 30000;

bool WriteWide(const std::wstring& path, const Bytes& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return written == bytes.size();
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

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
  std::wstring folder = Wide(media_.Path()) + L"悪魔城 Ünïcødé ə\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  std::wstring song = folder + L"ソング.mdx";
  // 悪魔城ドラキュラ in Shift-JIS, the bank beside the song.
  ASSERT_TRUE(WriteWide(song, MdxFile("\x88\xAB\x96\x82\x8F\xE9\x83\x68\x83\x89\x83\x4C\x83\x85"
                                      "\x83\x89\r\n",
                                      "bank", MdxBody(2000))));
  ASSERT_TRUE(WriteWide(folder + L"bank.pdx", PdxBank(4, 64)));
  std::wstring missing = folder + L"none.nsf";
  const std::string title = u8"悪魔城ドラキュラ";

  for (const wchar_t* option : {L"", L"--unicode "}) {
    SCOPED_TRACE(Utf8(option));
    std::string dll = play_->DllPath();
    StandinHostRun run = RunStandinHostWide(
        option + (L"\"" + Wide(dll) + L"\" \"" + song + L"\" \"" + missing + L"\""), kHostBound);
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
    EXPECT_EQ("(" + Utf8(missing) + ")", entries[1].Get("title"));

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
