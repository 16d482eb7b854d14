// The real module in one host process over hundreds of playbacks of every format, and
// GetFileInfo from several host threads while songs play, pause and seek. The module
// is a copy of the built DLL whose INI file starts the stand-in driver with short songs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/win32/lifetime_census.h"
#include "support/win32/lifetime_figures.h"
#include "support/win32/lifetime_host.h"
#include "support/win32/lifetime_play_directory.h"
#include "support/win32/lifetime_playback.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

constexpr int kPlayStopCycles = 500;
constexpr int kNaturalPlays = 200;
// Songs of 120 ms end quickly, and still outlast a Play followed at once by a Stop.
constexpr const char* kDriverOptions = "--duration=120 --lifetime=400000";
// Wine keeps a few threads and handles of its own that come and go; a leak of one
// per playback would show hundreds.
constexpr long kThreadSlack = 2;
constexpr long kHandleSlack = 10;

long CyclesHeld = 0;

class FiguresAtExit : public ::testing::Environment {
 public:
  void TearDown() override { WriteLifetimeFigures("lifetime_load_test", CyclesHeld, 0); }
};
::testing::Environment* const kFigures = ::testing::AddGlobalTestEnvironment(new FiguresAtExit);

// A play directory with the songs, a module copy and an empty temporary directory.
struct LoadSetup {
  TempFolder play{"lifetime_load"};
  std::string scratch = play.Directory("scratch");
  std::string log = play / "driver.log";
  std::vector<LifetimeSong> songs = WriteLifetimeSongs(play.Directory("songs"));
  std::string dll = InstallModuleCopy(play.Directory("module"), StandinDriverSetting(log, kDriverOptions));
};

const LifetimeSong* SongNamed(const std::vector<LifetimeSong>& songs, const std::string& name) {
  for (const LifetimeSong& song : songs) {
    if (song.name == name) return &song;
  }
  return nullptr;
}

// Waits until the census is back within the slack of before, or the bound has passed:
// a playback thread may still be on its way out just after Stop returned.
ProcessCensus SettledCensus(const ProcessCensus& before) {
  ProcessCensus now;
  PumpLifetimeHostUntil(
      [&] {
        now = TakeProcessCensus();
        return now.threads <= before.threads + kThreadSlack &&
               now.handles <= before.handles + kHandleSlack;
      },
      5000);
  return now;
}

TEST(LifetimeLoad, HundredsOfPlaybacksLeaveNoThreadHandleOrScratchFileBehind) {
  DriverSweep sweep;
  LoadSetup setup;
  ASSERT_EQ(7u, setup.songs.size());
  ASSERT_FALSE(setup.dll.empty());
  ScopedTempVariables temp(setup.scratch);
  ModuleUnloadGuard unload;
  OpenLifetimeHostWindow();
  ProcessCensus unloaded = TakeProcessCensus();
  ASSERT_TRUE(LoadLifetimeModule(setup.dll));
  InputModule* module = LifetimeModule();
  const std::vector<LifetimeSong>& songs = setup.songs;
  int plays = 0;

  // The first playback starts the driver and makes the system set up what it keeps
  // for a process that starts others; counting starts after it.
  ASSERT_EQ(1, PlayToNaturalEnd(songs[0].path));
  ASSERT_TRUE(PlayUntilPlaying(songs[1].path));
  ProcessCensus playing = TakeProcessCensus();
  StopPlayback();
  plays += 2;
  PumpLifetimeHost(200);
  ProcessCensus before = TakeProcessCensus();
  ASSERT_GT(before.threads, 0);
  ASSERT_GT(before.handles, 0);
  // The census sees the playback thread: what it counts afterwards means something.
  EXPECT_GT(playing.threads, before.threads);

  long endedBeforeStop = 0;
  int stoppedAtOnce = 0;
  for (int i = 0; i < kPlayStopCycles; ++i) {
    const LifetimeSong& song = songs[i % songs.size()];
    long ends = EndNotices();
    if (i % 5 == 4) {
      // Stopped before the playback thread has even begun: the thread discards what
      // was posted before it started, so Stop has to keep asking.
      ASSERT_EQ(0, module->Play(song.path.c_str())) << "cycle " << i << ", " << song.name;
      ++stoppedAtOnce;
    } else {
      ASSERT_TRUE(PlayUntilPlayingOrEnded(song.path)) << "cycle " << i << ", " << song.name;
      // A second Play while one runs is refused. A song of 120 ms may be over already
      // on a busy machine: then the Play begins the next playback, the first one's
      // notice is on its way, and the Stop below may withdraw the new song.
      if (i % 7 == 0) {
        const int second = module->Play(songs[0].path.c_str());
        if (second == 0) {
          SetLifetimeHostState(1);
          ASSERT_TRUE(PumpLifetimeHostUntil([&] { return EndNotices() > ends; }, kLifetimeEventBoundMs))
              << "cycle " << i << ": a second Play began while the first song had not ended";
          ASSERT_EQ(1, EndNotices() - ends) << "cycle " << i;
          endedBeforeStop += 1;
          ends = EndNotices();
          ++plays;
          ++stoppedAtOnce;
        } else {
          ASSERT_EQ(1, second) << "cycle " << i;
        }
      }
    }
    ++plays;
    // Requests the Stop overtakes: a pause or a seek still pending must not outlive it.
    if (i % 3 == 1) module->Pause();
    if (i % 3 == 2) module->SetOutputTime(30);
    StopPlayback();
    PumpLifetimeHost(0);
    // A song stopped is told nothing; one that ended just before the Stop, once.
    long told = EndNotices() - ends;
    ASSERT_LE(told, 1) << "cycle " << i << ", " << song.name;
    endedBeforeStop += told;
    ++CyclesHeld;
  }
  for (int i = 0; i < kNaturalPlays; ++i) {
    const LifetimeSong& song = songs[i % songs.size()];
    long messages = EndOfPlaybackMessages();
    long nextEntries = NextEntryCommands();
    ASSERT_EQ(1, PlayToNaturalEnd(song.path)) << "natural play " << i << ", " << song.name;
    // The hooks of a one-song NSF file turn the end into the host's next-entry command.
    bool nsf = song.name == "one.nsf";
    EXPECT_EQ(nsf ? 0 : 1, EndOfPlaybackMessages() - messages) << song.name;
    EXPECT_EQ(nsf ? 1 : 0, NextEntryCommands() - nextEntries) << song.name;
    ++plays;
    ++CyclesHeld;
  }

  ProcessCensus after = SettledCensus(before);
  EXPECT_LE(after.threads, before.threads + kThreadSlack) << "threads before " << before.threads;
  EXPECT_LE(after.handles, before.handles + kHandleSlack) << "handles before " << before.handles;

  // Still playing, with one notice and no late second one.
  const LifetimeSong* last = SongNamed(songs, "packed.mdx");
  ASSERT_NE(nullptr, last);
  long ends = EndNotices();
  ASSERT_EQ(1, PlayToNaturalEnd(last->path));
  ++plays;
  ++CyclesHeld;
  PumpLifetimeHost(300);
  EXPECT_EQ(ends + 1, EndNotices());
  EXPECT_EQ(last->scratch, FileNamesIn(setup.scratch)) << "only the last song's scratch files";

  // One driver took every song: the module handed each to the running driver. A song
  // stopped at once may be withdrawn before a busy driver has taken it; every other one
  // was seen playing.
  std::vector<StandinEvent> events = ReadStandinLog(setup.log);
  EXPECT_EQ(1u, CountEvents(events, "start"));
  EXPECT_LE(static_cast<size_t>(plays - stoppedAtOnce), CountEvents(events, "song"));
  EXPECT_GE(static_cast<size_t>(plays), CountEvents(events, "song"));
  EXPECT_EQ(0u, CountEvents(events, "exit"));

  UnloadLifetimeModule();
  EXPECT_TRUE(FileNamesIn(setup.scratch).empty()) << "Quit deletes the last scratch files";
  // Unloaded again, the process holds what it held before the module came.
  ProcessCensus gone = SettledCensus(unloaded);
  EXPECT_LE(gone.threads, unloaded.threads + kThreadSlack) << "threads before load " << unloaded.threads;
  EXPECT_LE(gone.handles, unloaded.handles + kHandleSlack) << "handles before load " << unloaded.handles;
  RecordProperty("threads", std::to_string(unloaded.threads) + " " + std::to_string(before.threads) +
                                " " + std::to_string(after.threads) + " " + std::to_string(gone.threads));
  RecordProperty("handles", std::to_string(unloaded.handles) + " " + std::to_string(before.handles) +
                                " " + std::to_string(after.handles) + " " + std::to_string(gone.handles));
  EXPECT_TRUE(WaitForStandinEvent(setup.log, "exit", 1, kLifetimeEventBoundMs, &events));
  std::vector<StandinEvent> exits = EventsNamed(events, "exit");
  ASSERT_FALSE(exits.empty());
  EXPECT_EQ("command", exits.back().Get("reason"));
  RecordProperty("ended_before_stop", static_cast<int>(endedBeforeStop));
  RecordProperty("withdrawn", static_cast<int>(plays - CountEvents(events, "song")));
}

// What GetFileInfo answers for one entry.
struct InfoAnswer {
  std::string title;
  int length = 0;
  bool operator==(const InfoAnswer& other) const {
    return title == other.title && length == other.length;
  }
};

InfoAnswer AskFileInfo(InputModule* module, const std::string& path) {
  // The host's title buffers are larger than anything the module writes.
  char title[1024] = "";
  int length = -1;
  module->GetFileInfo(path.c_str(), title, &length);
  return InfoAnswer{title, length};
}

struct InfoWorker {
  InputModule* module = nullptr;
  const std::vector<std::string>* playlist = nullptr;
  const std::vector<InfoAnswer>* expected = nullptr;
  const std::atomic<bool>* stop = nullptr;
  int passes = 0;  // done
  long calls = 0;
  long mismatches = 0;
  std::string firstMismatch;
  DWORD longestMs = 0;
};

DWORD WINAPI RunInfoWorker(void* parameter) {
  auto* worker = static_cast<InfoWorker*>(parameter);
  // At least a few passes, then on until the host has gone through its rounds.
  for (; worker->passes < 3 || !worker->stop->load(); ++worker->passes) {
    for (size_t i = 0; i < worker->playlist->size(); ++i) {
      DWORD start = GetTickCount();
      InfoAnswer answer = AskFileInfo(worker->module, (*worker->playlist)[i]);
      worker->longestMs = std::max<DWORD>(worker->longestMs, GetTickCount() - start);
      ++worker->calls;
      if (!(answer == (*worker->expected)[i])) {
        if (worker->mismatches++ == 0) {
          worker->firstMismatch = (*worker->playlist)[i] + ": \"" + answer.title + "\" " +
                                  std::to_string(answer.length);
        }
      }
    }
  }
  return 0;
}

TEST(LifetimeLoad, FileInfoFromFourThreadsAnswersAsAloneWhileSongsPlayPauseAndSeek) {
  constexpr int kWorkers = 4;
  constexpr int kRounds = 12;
  // The lock's spin gives up after 2 s; a caller waiting far longer is blocked.
  constexpr DWORD kLongestCallMs = 5000;

  DriverSweep sweep;
  LoadSetup setup;
  ASSERT_EQ(7u, setup.songs.size());
  ASSERT_FALSE(setup.dll.empty());
  std::string songs = setup.play.Directory("songs");
  std::vector<std::string> playlist;
  for (const LifetimeSong& song : setup.songs) playlist.push_back(song.path);
  ASSERT_TRUE(WriteWholeFile(songs + "unknown.xyz", "not a song"));
  ASSERT_TRUE(WriteWholeFile(songs + "empty.spc", ""));
  playlist.push_back(songs + "unknown.xyz");
  playlist.push_back(songs + "empty.spc");
  playlist.push_back(songs + "missing.mdx");
  ScopedTempVariables temp(setup.scratch);
  ModuleUnloadGuard unload;
  ASSERT_TRUE(LoadLifetimeModule(setup.dll));
  InputModule* module = LifetimeModule();

  // A driver the module starts plays its first song before the module's first look
  // (it pauses 500 ms after a launch), so a song of 120 ms is over by then: start it
  // now, so that the rounds below find it running.
  ASSERT_EQ(1, PlayToNaturalEnd(setup.songs[0].path));

  std::vector<InfoAnswer> expected;
  for (const std::string& path : playlist) expected.push_back(AskFileInfo(module, path));
  // The answers alone are what the formats say, so that agreeing with them means something.
  EXPECT_EQ("Plain song", expected[0].title);
  EXPECT_EQ("Spc game [ Spc song ]", expected[6].title);
  EXPECT_EQ(7000, expected[6].length);
  EXPECT_EQ(1500, expected[3].length);
  EXPECT_EQ("(" + songs + "missing.mdx)", expected.back().title);

  InfoWorker workers[kWorkers];
  std::atomic<bool> stop{false};
  std::vector<HANDLE> threads;
  // The workers use this frame: whatever ends the test, they end first (bounded).
  struct JoinWorkers {
    std::vector<HANDLE>& threads;
    std::atomic<bool>& stop;
    ~JoinWorkers() {
      stop = true;
      if (threads.empty()) return;
      WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 60000);
      for (HANDLE thread : threads) CloseHandle(thread);
    }
  } join{threads, stop};
  for (InfoWorker& worker : workers) {
    worker.module = module;
    worker.playlist = &playlist;
    worker.expected = &expected;
    worker.stop = &stop;
    HANDLE thread = CreateThread(nullptr, 0, RunInfoWorker, &worker, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    threads.push_back(thread);
  }

  // Meanwhile the host plays, pauses, seeks and resumes one song after another; Play
  // asks GetFileInfo for the length under the same lock.
  for (int round = 0; round < kRounds; ++round) {
    // Every format but NSF, whose song number the NSF titles show.
    static const int kPlayed[] = {0, 1, 2, 3, 4, 6};
    const std::string& song = setup.songs[kPlayed[round % 6]].path;
    long ends = EndNotices();
    ASSERT_TRUE(PlayUntilPlayingOrEnded(song)) << "round " << round;
    // On a busy machine the song of 120 ms may end before the pause reaches the driver:
    // the playback is over then, with its notice, and nothing resumes it.
    auto ended = [&] { return EndNotices() > ends; };
    module->Pause();
    EXPECT_TRUE(PumpLifetimeHostUntil([&] { return module->IsPaused() == 1 || ended(); },
                                      kLifetimeEventBoundMs));
    module->SetOutputTime(40);
    PumpLifetimeHost(30);
    module->UnPause();
    EXPECT_TRUE(PumpLifetimeHostUntil([&] { return module->IsPaused() == 0 || ended(); },
                                      kLifetimeEventBoundMs));
    EXPECT_TRUE(PumpLifetimeHostUntil(ended, kLifetimeEventBoundMs)) << "round " << round;
    StopPlayback();
    ++CyclesHeld;
  }
  stop = true;
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0),
            WaitForMultipleObjects(kWorkers, threads.data(), TRUE, 60000))
      << "the GetFileInfo threads did not finish";

  long calls = 0;
  DWORD longest = 0;
  for (const InfoWorker& worker : workers) {
    calls += worker.calls;
    longest = std::max(longest, worker.longestMs);
    EXPECT_EQ(static_cast<long>(worker.passes * playlist.size()), worker.calls);
    EXPECT_EQ(0, worker.mismatches) << worker.firstMismatch;
    EXPECT_LT(worker.longestMs, kLongestCallMs);
  }
  RecordProperty("calls", static_cast<int>(calls));
  RecordProperty("longest_ms", static_cast<int>(longest));

  // A stopped NSF song leaves its hooks on the host's window until the next Play; the
  // module takes them off at Quit, before the host unloads it, so the window still
  // works with the library gone.
  ASSERT_TRUE(PlayUntilPlaying(setup.songs[5].path));
  StopPlayback();
  UnloadLifetimeModule();
  SetLifetimeHostState(3);
  EXPECT_EQ(3, SendMessageA(static_cast<HWND>(OpenLifetimeHostWindow()), WM_USER, 0, 104));
  SetLifetimeHostState(0);
}

}  // namespace
}  // namespace orvela::test
