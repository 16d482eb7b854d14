// The real IN_Orvela.dll in this process, called as the host calls it, against the
// stand-in driver: the command lines the driver receives, the playback thread's notices
// and callbacks, pause, resume and seek as the driver sees them, Stop, Play's refusals
// and Quit. Assertions are on what the driver logged and what the module answered.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/fresh_temp.h"
#include "support/info_fixtures.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"
#include "support/win32/e2e_play.h"
#include "support/win32/standin_driver_control.h"

namespace orvela::test {
namespace {

constexpr unsigned kDriverBound = 15000;
constexpr int kMdxDefaultLengthMs = 300000;

Bytes PlainMdx(const std::string& title, const std::string& bankName, uint32_t seed = 1) {
  return MdxFile(title + "\r\n", bankName, MdxBody(3000, seed));
}

Bytes PackedMdx(const std::string& title, const std::string& bankName) {
  return MdxFile(title + "\r\n", bankName, LzxEncode(MdxBody(3000, 5)));
}

Bytes Nsf(uint8_t songs, uint8_t startSong) {
  Bytes nsf = NsfHeader("e2e songs", songs, startSong);
  nsf.resize(nsf.size() + 256, 0xEA);
  return nsf;
}

std::string TempPath() {
  char path[MAX_PATH] = "";
  GetTempPathA(sizeof path, path);
  return path;
}

std::string Title(E2eModule& module, const char* path) {
  char title[1024] = "";
  int length = 0;
  module.Record().GetFileInfo(path, title, &length);
  return title;
}

DWORD WINAPI CallStop(void* record) {
  static_cast<InputModule*>(record)->Stop();
  return 0;
}

class PlaybackModuleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    module_.reset();  // Stop and Quit: the driver is asked to end
    if (play_) {
      if (!WaitForDriverMutex(false, 8000)) ADD_FAILURE() << "the driver did not end on Quit";
      EndDriversOfLog(play_->LogPath());
    }
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", nullptr);
    play_.reset();
  }

  // A play directory with these settings, the library loaded from it. Stand-in options
  // that only the driver's start reads (faults) go through its environment.
  E2eModule& Open(const E2ePlaySettings& settings, const char* driverOptions = nullptr) {
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", driverOptions);
    play_ = std::make_unique<E2ePlayDirectory>(settings, "e2e_module");
    EXPECT_TRUE(play_->Ready());
    module_ = std::make_unique<E2eModule>(play_->DllPath());
    EXPECT_TRUE(module_->Loaded());
    return *module_;
  }

  InputModule& Record() { return module_->Record(); }

  // Waits for the playback thread's first pass, which calls SetInfo.
  bool WaitForFirstPass(int playbacks = 1) {
    return module_->WaitUntil([&] { return module_->SetInfoCalls() >= playbacks; });
  }

  bool WaitForRequests(int code, const std::vector<long long>& values, size_t count = 1) {
    return play_->WaitForDriver([&](const std::vector<StandinEvent>& e) {
      return CountRequests(e, code, values) >= count;
    });
  }

  // The module's temporary directory: its scratch files land here
  TempFolder temp_{"e2e_scratch", TempFolder::Role::ProcessTemp};
  std::unique_ptr<E2ePlayDirectory> play_;
  std::unique_ptr<E2eModule> module_;
};

struct LineCase {
  const char* what;
  std::string file;
  std::string tail;     // what follows the MDXDRVPath setting
  std::string bankDir;  // for MDX songs: where the driver must find the bank ("" = none)
};

// Every Play of one configuration in turn; the driver is started by the first and is
// handed the others, so each line is checked exactly as the driver received it.
void ExpectCommandLines(E2eModule& module, const E2ePlayDirectory& play,
                        const std::vector<LineCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const LineCase& c = cases[i];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, module.Record().Play(c.file.c_str()));
    std::vector<StandinEvent> log;
    ASSERT_TRUE(play.WaitForDriver(
        [&](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() > i; }, kDriverBound,
        &log));
    std::vector<std::string> lines = DriverCommandLines(log);
    ASSERT_EQ(i + 1, lines.size());
    EXPECT_EQ(play.DriverSetting() + c.tail, lines[i]);
    StandinEvent song = DriverSongs(log)[i];
    EXPECT_EQ(1, song.Int("exists"));
    if (!c.bankDir.empty()) {
      EXPECT_EQ(c.bankDir, song.Get("u"));
      EXPECT_EQ("found", song.Get("pdx"));
    }
    module.Record().Stop();
  }
}

TEST_F(PlaybackModuleTest, TheBuiltInTypeGivesBankDirectoryAndItsOptions) {
  E2eModule& module = Open({});
  std::string songs = play_->Directory("songs");
  std::string mdx = play_->Write("songs\\song.mdx", PlainMdx("Built-in type", "bank"));
  play_->Write("songs\\bank.pdx", PdxBank(4, 256));
  std::string mdc = play_->Write("songs\\tune.mdc", MdcNamingBank("mbank"));
  play_->Write("songs\\mbank.pdx", PdxBank(4, 256, 2));
  std::string odd = play_->Write("songs\\odd.xyz", BytesOf("not a song"));
  std::string packedBankMdc = play_->Write("songs\\packed.mdc", MdcNamingBank("lzxbank"));
  play_->Write("songs\\lzxbank.pdx", LzxEncode(PdxBank(4, 256, 3)));
  const std::string temp = TempPath();
  ExpectCommandLines(module, *play_,
                     {{"mdx with its bank in its own directory", mdx,
                       " /U " + songs + " /X \"" + mdx + "\"", songs},
                      {"translated mdc: the mdx type, the scratch file, the bank's directory", mdc,
                       " /U " + songs + " /X \"" + temp + "tmp_1.mdx\"", songs},
                      {"translated mdc naming a packed bank: the bank unpacked beside it",
                       packedBankMdc, " /U " + temp + " /X \"" + temp + "tmp_1.mdx\"", temp},
                      {"an extension nothing names", odd, " \"" + odd + "\"", ""}});
}

// The program is named to the system from the driver setting alone: a bank directory
// behind it that holds ".exe " must not make the launch look for another program.
TEST_F(PlaybackModuleTest, ADriverPathWithABlankIsStartedWhateverTheBankDirectoryHolds) {
  E2ePlaySettings settings;
  settings.driverPathWithBlank = true;
  E2eModule& module = Open(settings);
  std::string songs = play_->Directory("Game.exe OST");
  std::string mdx = play_->Write("Game.exe OST\\song.mdx", PlainMdx("Spaced driver", "bank"));
  play_->Write("Game.exe OST\\bank.pdx", PdxBank(4, 256));
  ExpectCommandLines(module, *play_,
                     {{"the driver started by the first Play", mdx,
                       " /U " + songs + " /X \"" + mdx + "\"", songs}});
}

// Options after the program may hold ".exe " too: the program is the shortest such
// prefix that exists, not the longest, so the driver starts and receives its line whole.
TEST_F(PlaybackModuleTest, DriverOptionsHoldingExeDoNotHideTheProgram) {
  E2ePlaySettings settings;
  settings.driverPathWithBlank = true;
  settings.driverOptions = "/Lc:\\tools\\x.exe /B";
  E2eModule& module = Open(settings);
  std::string mdx = play_->Write("song.mdx", PlainMdx("Options with exe", ""));
  ExpectCommandLines(module, *play_,
                     {{"the driver started by the first Play", mdx, " /X \"" + mdx + "\"", ""}});
}

TEST_F(PlaybackModuleTest, ConfiguredTypesGiveSongNumbersAndTheFirstMatchingOptions) {
  E2ePlaySettings settings;
  settings.types = {{"MDX songs", "MDX", ""},
                    {"NSF songs", "NSF", ""},
                    {"GYM songs", "GYM;XYZ", "/G1"},
                    {"XYZ songs", "XYZ", "/G2"},
                    {"MDC songs", "MDC", "/C"}};
  E2eModule& module = Open(settings);
  std::string songs = play_->Directory("songs");
  std::string nsf = play_->Write("songs\\game.nsf", Nsf(5, 3));
  std::string mdx = play_->Write("songs\\song.mdx", PlainMdx("Empty options", "bank"));
  play_->Write("songs\\bank.pdx", PdxBank(4, 256));
  std::string odd = play_->Write("songs\\odd.xyz", BytesOf("not a song"));
  std::string mdc = play_->Write("songs\\tune.mdc", MdcNamingBank("bank"));
  const std::string temp = TempPath();
  ExpectCommandLines(
      module, *play_,
      {{"nsf at its third song", nsf, " /Y34 2 \"" + nsf + "\"", ""},
       {"translated mdc: the mdx type's (empty) options, not the mdc type's", mdc,
        " /U " + songs + " \"" + temp + "tmp_1.mdx\"", songs},
       {"bank directory with empty options", mdx, " /U " + songs + " \"" + mdx + "\"", songs},
       {"two types list the extension: the first one's options", odd, " /G1 \"" + odd + "\"", ""}});
}

TEST_F(PlaybackModuleTest, AnNsfFileWithoutAnNsfTypeGetsNoSongPart) {
  E2ePlaySettings settings;
  settings.types = {{"MDX songs", "MDX", "/X"}};
  E2eModule& module = Open(settings);
  std::string nsf = play_->Write("game.nsf", Nsf(5, 3));
  ExpectCommandLines(module, *play_, {{"nsf with no type", nsf, " \"" + nsf + "\"", ""}});
}

TEST_F(PlaybackModuleTest, ASongEndingByItselfPostsOneNoticeAndCallsSetInfoOnce) {
  E2ePlaySettings settings;
  // Long enough to outlast the driver's start-up, so that the thread makes passes.
  settings.durationMs = 1500;
  E2eModule& module = Open(settings);
  std::string mdx = play_->Write("song.mdx", PlainMdx("Ends by itself", ""));

  for (int playback = 1; playback <= 2; ++playback) {
    SCOPED_TRACE(playback);
    ASSERT_EQ(0, Record().Play(mdx.c_str()));
    EXPECT_EQ(kMdxDefaultLengthMs, Record().GetLength());
    ASSERT_TRUE(module.WaitUntil([&] { return module.EndNotices() >= playback; }, 20000));
    Record().Stop();  // as the host does on the notice; the thread is gone afterwards
    EXPECT_EQ(playback, module.EndNotices());
    EXPECT_EQ(playback, module.SetInfoCalls());
  }
  EXPECT_EQ((std::vector<int>{0, 0, 2, 1}), module.LastSetInfo());
  EXPECT_TRUE(module.SetInfoOffThisThread());
  std::vector<StandinEvent> log = play_->DriverLog();
  EXPECT_EQ(2u, CountEvents(log, "ended"));
  EXPECT_GE(CountRequests(log, 1, {-1, 0}), 2u);  // the thread asked whether it still plays
}

// A song the driver does not play (here: its file is gone) ends the playback at once as
// a song that ended: one notice, so the host moves on, and no pass, so no SetInfo.
// Both when the driver is started with the song and when a running one is handed it.
TEST_F(PlaybackModuleTest, ASongTheDriverDoesNotPlayEndsAtOnceWithOneNotice) {
  E2ePlaySettings settings;
  settings.durationMs = 60000;
  E2eModule& module = Open(settings);
  std::string gone = play_->Directory("songs") + "gone.mdx";
  std::string mdx = play_->Write("song.mdx", PlainMdx("Plays", ""));
  struct Case {
    const char* what;
    std::string file;
    int notices;   // after this Play
    int passes;    // SetInfo calls after this Play
  };
  const Case cases[] = {{"started with a song it does not play", gone, 1, 0},
                        {"a song it plays", mdx, 1, 1},
                        {"handed a song it does not play", gone, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t songs = DriverSongs(play_->DriverLog()).size();
    ASSERT_EQ(0, Record().Play(c.file.c_str()));
    ASSERT_TRUE(play_->WaitForDriver(
        [&](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() > songs; },
        kDriverBound));
    if (c.passes > module.SetInfoCalls()) {
      ASSERT_TRUE(WaitForFirstPass(c.passes));
    }
    if (c.notices > module.EndNotices()) {
      ASSERT_TRUE(module.WaitUntil([&] { return module.EndNotices() >= c.notices; }, 20000));
    }
    Record().Stop();  // as the host does on the notice
    module.Pump();
    EXPECT_EQ(c.notices, module.EndNotices());
    EXPECT_EQ(c.passes, module.SetInfoCalls());
  }
}

TEST_F(PlaybackModuleTest, StopEndsAPlaybackWithoutANoticeAndPlayIsRefusedMeanwhile) {
  E2eModule& module = Open({});
  std::string first = play_->Write("first.mdx", PlainMdx("First song", ""));
  std::string second = play_->Write("second.mdx", PlainMdx("Second song", "", 2));
  const std::string firstTitle = Title(module, first.c_str());

  ASSERT_EQ(0, Record().Play(first.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  EXPECT_EQ(1, Record().Play(second.c_str()));
  EXPECT_EQ(firstTitle, Title(module, nullptr)) << "a refused Play keeps the current file";
  Record().Stop();
  EXPECT_EQ(0, module.EndNotices());
  std::vector<StandinEvent> log = play_->DriverLog();
  EXPECT_EQ(1u, DriverSongs(log).size());
  EXPECT_EQ(2u, CountRequests(log, 1, {2, 0})) << "Halt, then Destroy's own halt";

  // With nothing playing, Stop sends nothing and returns.
  size_t requests = CountEvents(log, "request");
  Record().Stop();
  EXPECT_EQ(requests, CountEvents(play_->DriverLog(), "request"));

  // Two Stops at once: both return, and no notice follows.
  ASSERT_EQ(0, Record().Play(second.c_str()));
  ASSERT_TRUE(WaitForFirstPass(2));
  HANDLE stoppers[2];
  for (HANDLE& stopper : stoppers) {
    stopper = CreateThread(nullptr, 0, CallStop, &Record(), 0, nullptr);
    ASSERT_NE(nullptr, stopper);
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, stoppers, TRUE, 60000));
  for (HANDLE stopper : stoppers) CloseHandle(stopper);
  EXPECT_EQ(0, module.EndNotices());
  EXPECT_EQ(0, Record().Play(first.c_str())) << "the module is idle again";
  ASSERT_TRUE(WaitForFirstPass(3));
}

// Stop right after Play, while the thread is only starting (the first time while the
// driver is being started with the song): no notice, the module idle at once, and the
// song the driver got is halted, so nothing plays on after Stop.
TEST_F(PlaybackModuleTest, StopRightAfterPlayEndsThePlaybackBeingStarted) {
  E2ePlaySettings settings;
  settings.durationMs = 60000;
  E2eModule& module = Open(settings);
  std::string mdx = play_->Write("song.mdx", PlainMdx("Stopped at once", ""));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(0, Record().Play(mdx.c_str()));
    Record().Stop();
    module.Pump();
    EXPECT_EQ(0, module.EndNotices());
  }
  // The halt of a song may come from a stopped playback that outlives Stop.
  auto haltedAfterLastSong = [](const std::vector<StandinEvent>& log) {
    size_t lastSong = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].name == "song") lastSong = i;
    }
    if (lastSong == log.size()) return true;
    for (size_t i = lastSong; i < log.size(); ++i) {
      if (log[i].name == "request" && log[i].Int("cmd") == 1 &&
          EventValues(log[i]) == std::vector<long long>{2, 0}) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(play_->WaitForDriver(haltedAfterLastSong, kDriverBound));
  EXPECT_EQ(0u, CountEvents(play_->DriverLog(), "ended"));
  ASSERT_EQ(0, Record().Play(mdx.c_str())) << "the module is idle";
  ASSERT_TRUE(WaitForFirstPass());
  Record().Stop();
  EXPECT_EQ(0, module.EndNotices());
}

TEST_F(PlaybackModuleTest, PauseResumeAndSeekReachTheDriver) {
  E2eModule& module = Open({});
  std::string mdx = play_->Write("song.mdx", PlainMdx("Pause and seek", ""));
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());

  Record().Pause();
  EXPECT_TRUE(module.WaitUntil([&] { return Record().IsPaused() == 1; }));
  EXPECT_TRUE(WaitForRequests(1, {0, 0}));
  Record().UnPause();
  EXPECT_TRUE(module.WaitUntil([&] { return Record().IsPaused() == 0; }));
  EXPECT_TRUE(WaitForRequests(1, {1, 0}));
  Record().SetOutputTime(20000);
  EXPECT_TRUE(WaitForRequests(4, {20001, 0}));
  EXPECT_TRUE(module.WaitUntil([&] { return Record().GetOutputTime() >= 20000; }));
  Record().Stop();
  EXPECT_EQ(0, module.EndNotices());
  EXPECT_EQ(1u, CountRequests(play_->DriverLog(), 1, {0, 0}));
}

// A pause or seek asked for with nothing playing belongs to no playback: the next one
// starts playing from its start. What the last playback reported stays readable after
// it has stopped.
TEST_F(PlaybackModuleTest, RequestsWithNothingPlayingAreDroppedAndTheLastFiguresStay) {
  E2eModule& module = Open({});
  std::string mdx = play_->Write("song.mdx", PlainMdx("Requests before", ""));
  Record().Pause();
  Record().SetOutputTime(30000);
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  size_t queries = CountRequests(play_->DriverLog(), 1, {-1, 0});
  ASSERT_TRUE(play_->WaitForDriver([&](const std::vector<StandinEvent>& e) {
    return CountRequests(e, 1, {-1, 0}) >= queries + 2;
  }));
  std::vector<StandinEvent> log = play_->DriverLog();
  EXPECT_EQ(0u, CountRequests(log, 1, {0, 0})) << "no pause";
  EXPECT_EQ(0u, CountRequests(log, 4, {30001, 0})) << "no seek";
  EXPECT_EQ(0, Record().IsPaused());

  Record().SetOutputTime(20000);
  ASSERT_TRUE(module.WaitUntil([&] { return Record().GetOutputTime() >= 20000; }));
  Record().Stop();
  EXPECT_GE(Record().GetOutputTime(), 20000) << "the last position, until the next pass";
  EXPECT_EQ(kMdxDefaultLengthMs, Record().GetLength());
}

// Requests that one wake-up takes together: the driver ends in the state the host asked
// for last, and a seek taken with them is carried out as well.
TEST_F(PlaybackModuleTest, RequestsTakenTogetherLeaveTheDriverAsTheHostAskedLast) {
  struct Case {
    const char* name;
    std::vector<char> asks;  // p pause, u resume, s seek to 30000
    int paused;              // IsPaused and the driver's last state request (0 paused)
    bool seek;
  };
  const Case cases[] = {
      {"pause and seek", {'p', 's'}, 1, true},
      {"pause, then resume", {'p', 'u'}, 0, false},
      {"pause, resume, pause, seek", {'p', 'u', 'p', 's'}, 1, true},
  };
  // Every answer comes late, so the thread spends its passes inside exchanges: the
  // requests posted while it waits for one answer are taken by one wake-up.
  E2eModule& module = Open({}, "--fault=delay:400");
  std::string mdx = play_->Write("song.mdx", PlainMdx("Requests together", ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, Record().Play(mdx.c_str()));
    ASSERT_TRUE(module.WaitUntil([&] { return module.SetInfoCalls() >= 1; }, 20000));
    size_t states = CountRequests(play_->DriverLog(), 1, {0, 0}) +
                    CountRequests(play_->DriverLog(), 1, {1, 0});
    size_t seeks = CountRequests(play_->DriverLog(), 4, {30001, 0});
    size_t seen = CountEvents(play_->DriverLog(), "request");
    ASSERT_TRUE(play_->WaitForDriver(
        [&](const std::vector<StandinEvent>& e) { return CountEvents(e, "request") > seen; }));
    for (char ask : c.asks) {
      if (ask == 'p') Record().Pause();
      if (ask == 'u') Record().UnPause();
      if (ask == 's') Record().SetOutputTime(30000);
    }
    // One state request (the last asked), then the seek when one was asked.
    ASSERT_TRUE(play_->WaitForDriver([&](const std::vector<StandinEvent>& e) {
      return CountRequests(e, 1, {0, 0}) + CountRequests(e, 1, {1, 0}) > states;
    }));
    if (c.seek) {
      EXPECT_TRUE(WaitForRequests(4, {30001, 0}, seeks + 1));
    }
    // Two more passes: a second state request or a seek not asked would have come.
    size_t queries = CountRequests(play_->DriverLog(), 1, {-1, 0});
    EXPECT_TRUE(play_->WaitForDriver([&](const std::vector<StandinEvent>& e) {
      return CountRequests(e, 1, {-1, 0}) >= queries + 2;
    }));
    std::vector<StandinEvent> log = play_->DriverLog();
    std::vector<StandinEvent> stateRequests;
    for (const StandinEvent& e : EventsNamed(log, "request")) {
      std::vector<long long> values = EventValues(e);
      if (e.Int("cmd") == 1 && values.size() == 2 && (values[0] == 0 || values[0] == 1)) {
        stateRequests.push_back(e);
      }
    }
    ASSERT_EQ(states + 1, stateRequests.size()) << "one state request for the requests taken";
    EXPECT_EQ(c.paused == 1 ? 0 : 1, EventValues(stateRequests.back())[0]);
    EXPECT_EQ(c.paused, Record().IsPaused());
    EXPECT_EQ(seeks + (c.seek ? 1 : 0), CountRequests(log, 4, {30001, 0}));
    Record().Stop();
    module.Pump();
  }
}

TEST_F(PlaybackModuleTest, ASeekAskedWhileTheLastOneIsSentGoesToItsOwnTarget) {
  // A host dragging its position slider: the next seek comes while the driver is still
  // taking the last one.
  E2eModule& module = Open({}, "--fault=delay:300");
  std::string mdx = play_->Write("song.mdx", PlainMdx("Two seeks", ""));
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  Record().SetOutputTime(10000);
  ASSERT_TRUE(WaitForRequests(4, {10001, 0}));  // seen, not yet answered
  Record().SetOutputTime(20000);
  EXPECT_TRUE(WaitForRequests(4, {20001, 0}));
  EXPECT_TRUE(module.WaitUntil([&] { return Record().GetOutputTime() >= 20000; }));
  EXPECT_EQ(0u, CountRequests(play_->DriverLog(), 4, {1, 0})) << "no seek to the start";
}

TEST_F(PlaybackModuleTest, PlaysWithoutAPlayerOrWithAnOverlongPathLeaveTheModuleIdle) {
  E2eModule& module = Open({});
  std::string mdx = play_->Write("song.mdx", PlainMdx("Still current", ""));
  const std::string mdxTitle = Title(module, mdx.c_str());

  EXPECT_EQ(0, Record().Play("")) << "no player: answered 0, nothing plays";
  EXPECT_FALSE(DriverWindowExists());
  EXPECT_TRUE(play_->DriverLog().empty());
  ASSERT_EQ(0, Record().Play(mdx.c_str())) << "the module was left idle";
  ASSERT_TRUE(WaitForFirstPass());
  Record().Stop();

  for (size_t length : {size_t{260}, size_t{300}}) {
    SCOPED_TRACE(length);
    std::string path = "C:\\" + std::string(length - 7, 'a') + ".mdx";
    ASSERT_EQ(length, path.size());
    EXPECT_NE(0, Record().Play(path.c_str()));
    EXPECT_EQ(mdxTitle, Title(module, nullptr)) << "the current file is untouched";
  }
  EXPECT_EQ(1u, DriverSongs(play_->DriverLog()).size());
  EXPECT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass(2));
  Record().Stop();

  // 259 characters, the longest path the host hands: played as it stands.
  const std::string stem = play_->File("");
  ASSERT_LT(stem.size() + 8, 259u);
  std::string longest =
      play_->Write(std::string(259 - stem.size() - 4, 'l') + ".mdx", PlainMdx("Longest", ""));
  ASSERT_EQ(259u, longest.size());
  ASSERT_EQ(0, Record().Play(longest.c_str()));
  std::vector<StandinEvent> log;
  ASSERT_TRUE(play_->WaitForDriver(
      [](const std::vector<StandinEvent>& e) { return DriverSongs(e).size() >= 3; }, kDriverBound,
      &log));
  EXPECT_EQ(longest, DriverSongs(log)[2].Get("path"));
  EXPECT_EQ(1, DriverSongs(log)[2].Int("exists"));
  EXPECT_EQ("Longest", Title(module, nullptr));
}

TEST_F(PlaybackModuleTest, QuitEndsTheDriverDeletesScratchFilesAndClosesTheEvents) {
  E2eModule& module = Open({});
  std::string packed = play_->Write("packed.mdx", PackedMdx("Packed with packed bank", "pbank"));
  play_->Write("pbank.pdx", LzxEncode(PdxBank(4, 512)));
  std::string plain = play_->Write("plain.mdx", PlainMdx("After quit", ""));
  const std::string temp = TempPath();

  ASSERT_EQ(0, Record().Play(packed.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  EXPECT_EQ(2u, FilesStartingWith(temp, "tmp_").size()) << "the unpacked song and bank";
  Record().Stop();
  module.Quit();
  EXPECT_TRUE(module.SetInfoThreadEnded()) << "the playback thread still runs the library's code";

  EXPECT_TRUE(FilesStartingWith(temp, "tmp_").empty());
  EXPECT_TRUE(WaitForDriverMutex(false, 10000));
  std::vector<StandinEvent> log = play_->DriverLog();
  std::vector<StandinEvent> exits;
  for (const StandinEvent& e : EventsNamed(log, "request")) {
    if (e.Int("cmd") == 5) exits.push_back(e);
  }
  ASSERT_EQ(1u, exits.size());
  EXPECT_EQ("MDXDRV WIN32", exits[0].Get("text"));
  ASSERT_EQ(1u, CountEvents(log, "exit"));
  EXPECT_EQ("command", EventsNamed(log, "exit")[0].Get("reason"));

  // Without its events the module starts no playback thread, so no driver either.
  EXPECT_EQ(0, Record().Play(plain.c_str()));
  EXPECT_FALSE(DriverWindowExists());
  EXPECT_EQ(1u, CountEvents(play_->DriverLog(), "start"));
  EXPECT_EQ(0, module.EndNotices());
}

TEST_F(PlaybackModuleTest, QuitWhilePlayingEndsThePlaybackBeforeTheDriver) {
  E2eModule& module = Open({});
  std::string mdx = play_->Write("song.mdx", PlainMdx("Quit without stop", ""));
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  module.Quit();  // a host that forgot Stop: the library may be unloaded right after
  EXPECT_TRUE(module.SetInfoThreadEnded()) << "the playback thread still runs the library's code";

  std::vector<StandinEvent> requests = EventsNamed(play_->DriverLog(), "request");
  ASSERT_GE(requests.size(), 3u);
  const StandinEvent& exit = requests.back();
  EXPECT_EQ(5, exit.Int("cmd")) << "the exit request comes last";
  EXPECT_EQ((std::vector<long long>{2, 0}), EventValues(requests[requests.size() - 2]))
      << "the playback was halted before it";
  EXPECT_EQ(0, module.EndNotices());
}

// A driver that has stopped answering: Stop ends the playback without a notice and
// returns (how long it takes is the playback benchmark's figure), the halt still
// reaches the driver once the question's bound is spent, and once a driver answers
// again the next Play plays.
TEST_F(PlaybackModuleTest, StopReturnsWhenTheDriverHangsAndTheNextDriverPlays) {
  E2eModule& module = Open({}, "--fault=noreply");
  std::string mdx = play_->Write("song.mdx", PlainMdx("Hung driver", ""));
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  // The thread's first question goes unanswered: it is inside the reply wait now.
  ASSERT_TRUE(play_->WaitForDriver(
      [](const std::vector<StandinEvent>& e) { return CountEvents(e, "request") >= 1; }));
  HANDLE stopper = CreateThread(nullptr, 0, CallStop, &Record(), 0, nullptr);
  ASSERT_NE(nullptr, stopper);
  // Only a test's bound, far above the driver link's own.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(stopper, 90000));
  CloseHandle(stopper);
  module.Pump();
  EXPECT_EQ(0, module.EndNotices()) << "the host asked to stop: no end notice";
  // The unanswered question is still due: nothing is written over it meanwhile. Once
  // its bound is spent, the stopped playback still halts the driver.
  std::vector<StandinEvent> log;
  EXPECT_TRUE(play_->WaitForDriver(
      [](const std::vector<StandinEvent>& e) { return CountRequests(e, 1, {2, 0}) >= 1; },
      kDriverBound, &log));
  EXPECT_EQ(1u, CountRequests(log, 1, {-1, 0})) << "the question that went unanswered";

  // The hung driver cannot take an exit request either: it is ended by its pid.
  EXPECT_EQ(1, EndDriversOfLog(play_->LogPath()));
  ASSERT_TRUE(WaitForDriverMutex(false, kDriverBound));
  SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", nullptr);
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  EXPECT_EQ(2u, CountEvents(play_->DriverLog(), "start"));
  Record().Stop();
  EXPECT_EQ(0, module.EndNotices());
}

// A driver slow to take a song (a large bank from a slow disk) answers the hand-over
// after the ordinary reply bound: the hand-over waits longer, the song plays on, and
// the requests after it get their own answers.
TEST_F(PlaybackModuleTest, ASlowHandOverIsWaitedForAndTheSongPlaysOn) {
  E2eModule& module = Open({}, "--fault=late:3:7000");
  std::string first = play_->Write("first.mdx", PlainMdx("Started with the driver", ""));
  std::string second = play_->Write("second.mdx", PlainMdx("Handed over slowly", ""));
  ASSERT_EQ(0, Record().Play(first.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  Record().Stop();
  ASSERT_EQ(0, Record().Play(second.c_str()));
  ASSERT_TRUE(module.WaitUntil([&] { return module.SetInfoCalls() >= 2; }, 30000))
      << "the playback thread found the handed-over song playing";
  Record().Pause();
  EXPECT_TRUE(WaitForRequests(1, {0, 0}));
  Record().Stop();
  module.Pump();
  EXPECT_EQ(0, module.EndNotices());
  std::vector<StandinEvent> log = play_->DriverLog();
  EXPECT_EQ(1u, CountEvents(log, "start")) << "no second driver was started";
  EXPECT_EQ(2u, DriverSongs(log).size());
  EXPECT_EQ(0u, CountRequests(log, 5)) << "no restart";
}

// A driver that answers one question after the reply bound, without taking its answer
// back, writes it over whatever stands in the area then: the next request must not be
// written before that answer is taken away, or it would be read as the next one's.
TEST_F(PlaybackModuleTest, ALateAnswerIsNeverTakenForTheNextRequest) {
  E2eModule& module = Open({}, "--fault=late:4:6000");
  std::string mdx = play_->Write("song.mdx", PlainMdx("One late position", ""));
  ASSERT_EQ(0, Record().Play(mdx.c_str()));
  ASSERT_TRUE(WaitForFirstPass());
  // The first position question is the late one; the state questions after it are
  // answered as themselves, so the song plays on.
  ASSERT_TRUE(play_->WaitForDriver(
      [](const std::vector<StandinEvent>& e) { return CountRequests(e, 4, {0, 0}) >= 2; },
      kDriverBound));
  Record().Pause();
  EXPECT_TRUE(WaitForRequests(1, {0, 0}));
  Record().Stop();
  module.Pump();
  EXPECT_EQ(0, module.EndNotices()) << "the song did not end";
  EXPECT_EQ(0u, CountEvents(play_->DriverLog(), "ended"));
}

}  // namespace
}  // namespace orvela::test

// The whole program's scratch files go to a directory of its own.
static ::testing::Environment* const kFreshTemp =
    ::testing::AddGlobalTestEnvironment(new orvela::test::FreshTempEnvironment);
