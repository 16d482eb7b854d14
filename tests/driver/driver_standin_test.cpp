// The driver link against the stand-in driver process, as the stand-in logs it: the
// launch cases, every command, the replies it bends and the faults it stages.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver_player.h"
#include "driver/driver_session.h"
#include "driver/protocol.h"
#include "driver/test_files.h"
#include "driver/test_player.h"
#include "support/fixture_files.h"
#include "support/win32/standin_area_client.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_events.h"
#include "support/win32/standin_paths.h"

namespace orvela {
namespace {

using test::EventsNamed;
using test::EventValues;
using test::PlayerHandle;
using test::StandinDriverLaunch;
using test::StandinDriverProcess;
using test::StandinEvent;
using test::TempFolder;

// An upper bound for what another process does; the waits end as soon as the awaited state is
// reached.
constexpr unsigned kWaitMs = 10000;

// Every driver a test started, directly or through the module, ends with the test.
class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mutex tells whether a driver runs. One left over from an earlier test would answer in
    // place of this test's own, so the body does not start until the mutex is gone.
    test::StopStandinDriversByWindow();
    ASSERT_TRUE(test::WaitForDriverMutex(false, kWaitMs)) << "a driver from before still runs";
  }
  void TearDown() override {
    running.Stop();
    test::StopStandinDriversByWindow();
    EXPECT_TRUE(test::WaitForDriverMutex(false, kWaitMs));
  }

  // A driver started by the test, ready on its area (or with its mutex only).
  void StartDriver(const std::string& options, bool withArea = true) {
    // Tests call this once per row, so the previous driver goes first. Waiting for its mutex
    // matters because a new driver that finds the mutex taken leaves at once.
    running.Stop();
    ASSERT_TRUE(test::WaitForDriverMutex(false, kWaitMs));
    // The log is removed so that Requests counts what this driver saw and nothing from the row
    // before.
    DeleteFileA((dir / "running.log").c_str());
    StandinDriverLaunch launch;
    launch.log = dir / "running.log";
    launch.options = options;
    launch.driverArgs = "/A2";
    launch.song = dir / "first.mdx";
    // The driver plays only a song it can read; what the bytes are does not matter here.
    ASSERT_TRUE(test::WriteWholeFile(launch.song, "song\r\n\x1A"));
    ASSERT_TRUE(running.Start(launch));
    if (withArea) {
      ASSERT_TRUE(running.WaitReady(kWaitMs));
    } else {
      // A driver without an area never becomes ready, so its mutex is the sign that it runs.
      ASSERT_TRUE(test::WaitForDriverMutex(true, kWaitMs));
    }
  }

  // The command line the module would build for a song, naming its own log.
  std::string CommandLineFor(const std::string& log) {
    // A log of its own tells the processes apart: what a driver launched by the module does shows
    // up there and not in running.log.
    StandinDriverLaunch launch;
    launch.log = log;
    launch.driverArgs = "/A2 /X";
    launch.song = dir / "song.mdx";
    return test::StandinDriverCommandLine(launch);
  }

  std::vector<StandinEvent> Requests() {
    return EventsNamed(test::ReadStandinLog(dir / "running.log"), "request");
  }

  // The area as the module must leave it after every exchange (a driver marking the
  // message unwritten lets go of the lock a moment after the module: bounded wait).
  void ExpectAreaIdle(const char* what) {
    test::StandinAreaClient area;
    ASSERT_TRUE(area.Open()) << what;
    for (DWORD start = GetTickCount(); area.Lock() != -1 && GetTickCount() - start < kWaitMs;) {
      Sleep(1);
    }
    EXPECT_EQ(-1, area.Lock()) << what;
    EXPECT_EQ(0, area.Request()) << what;
    for (int i = driver::kFirstClientSlot; i <= driver::kLastClientSlot; ++i) {
      EXPECT_EQ(0, area.Slot(i)) << what << " slot " << i;
    }
  }

  // Declared before running and so destroyed after it, because the driver process keeps its log
  // and song in this folder.
  TempFolder dir{"driver-standin"};
  StandinDriverProcess running;
};

TEST_F(StandinTest, WithNoDriverRunningStartLaunchesExactlyOneWithTheCommandLine) {
  std::string log = dir / "launched.log";
  std::string commandLine = CommandLineFor(log);
  PlayerHandle player(test::NewPlayer(commandLine));
  player->ops.Start(player.get());
  EXPECT_EQ(1, player->started);
  ASSERT_TRUE(test::WaitForStandinEvent(log, "start", 1, kWaitMs));
  auto starts = EventsNamed(test::ReadStandinLog(log), "start");
  ASSERT_EQ(1u, starts.size());
  // The launched program reports the command line it received, so quoting or switches changed on
  // the way would show.
  EXPECT_EQ(commandLine, starts[0].Get("cmdline"));

  // No command follows a launch: the first request the driver sees is the exit.
  ShutdownDriver(nullptr);
  ASSERT_TRUE(test::WaitForStandinEvent(log, "exit", 1, kWaitMs));
  auto events = test::ReadStandinLog(log);
  auto requests = EventsNamed(events, "request");
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(driver::kExitCommand, requests[0].Int("cmd"));
  EXPECT_EQ("MDXDRV WIN32", requests[0].Get("text"));
  // Counted again after the exit, as a second process could have appeared after the first count.
  EXPECT_EQ(1u, test::CountEvents(events, "start"));
  EXPECT_EQ("command", EventsNamed(events, "exit")[0].Get("reason"));
}

// Two ways to reach a running driver, Start and an open that may launch, and neither may start a
// second one. A second driver would log to second.log, which must stay without a start event.
TEST_F(StandinTest, WithTheDriverRunningNoProcessIsStarted) {
  StartDriver("--answer=0");
  std::string log = dir / "second.log";
  std::string commandLine = CommandLineFor(log);
  PlayerHandle player(test::NewPlayer(commandLine));
  player->ops.Start(player.get());
  EXPECT_EQ(1, player->started) << "answer 0: no restart, the open succeeds";

  DriverSession session{};
  std::strcpy(session.commandLine, commandLine.c_str());
  InitDriverSession(&session);
  // The last argument permits a launch, but the area is there and none is needed. Opening and
  // closing put no request into the area, so the driver has still seen only the command line.
  ASSERT_EQ(1, OpenDriverSession(&session, 1));
  CloseDriverSession(&session);

  auto requests = Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(driver::kCommandLineCommand, requests[0].Int("cmd"));
  EXPECT_EQ(commandLine, requests[0].Get("text"));
  EXPECT_FALSE(test::WaitForStandinEvent(log, "start", 1, 500)) << "a second driver started";
  EXPECT_TRUE(running.Running());
  ExpectAreaIdle("after the open with launch");
}

TEST_F(StandinTest, WithTheMutexButNoAreaOneProcessIsStartedAndTheAreaTried) {
  // The driver holds its mutex but makes no area for a minute, longer than Start is willing to
  // try.
  StartDriver("--fault=noarea:60000", false);
  std::string log = dir / "second.log";
  std::string commandLine = CommandLineFor(log);
  PlayerHandle player(test::NewPlayer(commandLine));
  player->ops.Start(player.get());
  // The new driver finds the mutex taken and leaves; the area never comes.
  EXPECT_EQ(0, player->started);
  ASSERT_TRUE(test::WaitForStandinEvent(log, "exit", 1, kWaitMs));
  auto events = test::ReadStandinLog(log);
  auto starts = EventsNamed(events, "start");
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(commandLine, starts[0].Get("cmdline"));
  // The launched process ends by itself on finding the mutex taken, and the first driver must
  // still be running afterwards.
  EXPECT_EQ("duplicate", EventsNamed(events, "exit")[0].Get("reason"));
  EXPECT_TRUE(running.Running());
}

// The system resolves an unquoted path by trying each blank as the end of the program name. The
// module must therefore name the program itself and still pass the command line on unchanged, with
// no quotes added.
TEST_F(StandinTest, AnUnquotedProgramPathWithABlankStartsThatProgramAndNoOther) {
  // Left to the system, "...\orvela drv\standin_driver.exe" would first run
  // "...\orvela.exe": the decoy placed there records it if it ever runs.
  std::string programDir = dir.Path() + "orvela drv\\";
  ASSERT_TRUE(CreateDirectoryA(programDir.c_str(), nullptr));
  std::string program = programDir + "standin_driver.exe";
  ASSERT_TRUE(test::CopyProgram(test::StandinDriverExe(), program));
  ASSERT_TRUE(test::CopyProgram(test::ProgramDirectory() + "driver_decoy.exe", dir.Path() + "orvela.exe"));
  std::string marks = dir / "decoy.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());

  std::string log = dir / "spaced.log";
  // The program path stays unquoted on purpose, while the log and the song are quoted, so that the
  // blank in the folder name is the one in question.
  std::string commandLine = program + " --log=" + test::Quoted(log) + " --lifetime=60000 /A2 /X " +
                            test::Quoted(dir / "song.mdx");
  PlayerHandle player(test::NewPlayer(commandLine));
  player->ops.Start(player.get());
  EXPECT_EQ(1, player->started);
  ASSERT_TRUE(test::WaitForStandinEvent(log, "start", 1, kWaitMs));
  auto starts = EventsNamed(test::ReadStandinLog(log), "start");
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(commandLine, starts[0].Get("cmdline")) << "received byte for byte";
  // The start event above shows that the right program ran; an empty mark file shows that the
  // decoy did not run beside it.
  EXPECT_EQ("", test::ReadWholeText(marks)) << "the decoy ran";
}

TEST_F(StandinTest, EveryCommandReachesTheDriverInItsLayoutUnderTheLock) {
  // A closing 0 left out would otherwise read as the status the reply before left there.
  StartDriver("--duration=60000 --mark-unwritten=1");
  std::string commandLine = CommandLineFor(dir / "unused.log");
  PlayerHandle player(test::NewPlayer(commandLine));
  player->ops.Start(player.get());
  ASSERT_EQ(1, player->started);
  PlayerHandle tiny(test::NewPlayer("abc"));  // a string of three characters and its 0
  tiny->ops.Start(tiny.get());
  player->ops.SetPaused(player.get(), 1);
  player->ops.SetPaused(player.get(), 0);
  player->ops.Seek(player.get(), 250);
  player->ops.GetPosition(player.get());
  player->ops.IsPlaying(player.get());
  player->ops.SetVolume(player.get(), 255);
  player->ops.SetPan(player.get(), -64);
  player->ops.Halt(player.get());
  ExpectAreaIdle("after the commands");
  ShutdownDriver(nullptr);
  ASSERT_TRUE(running.WaitExit(kWaitMs));

  struct Expected {
    int cmd;
    std::vector<long long> values;
    std::string text;
  };
  const Expected expected[] = {
      {3, {0, 0}, commandLine},
      {3, {0, 0}, "abc"},
      {1, {0, 0}, ""},
      {1, {1, 0}, ""},
      {4, {251, 0}, ""},
      {4, {0, 0}, ""},
      {1, {-1, 0}, ""},
      {11, {199, 199, 0}, ""},
      {11, {199, 97, 0}, ""},
      {1, {2, 0}, ""},
      {5, {0}, "MDXDRV WIN32"},
  };
  auto requests = Requests();
  ASSERT_EQ(std::size(expected), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(expected[i].cmd, requests[i].Int("cmd")) << i;
    EXPECT_EQ(expected[i].values, EventValues(requests[i])) << i;
    EXPECT_EQ(expected[i].text, requests[i].Get("text")) << i;
    EXPECT_EQ(8, requests[i].Int("slot")) << i;
    EXPECT_EQ(0, requests[i].Int("lock", -5)) << i << ": the lock is held during the request";
    EXPECT_EQ(1, requests[i].Int("claimed")) << i;
  }
}

// The row without a fault shows that the same calls do give an answer; the others bend the echo,
// the byte count or the status, and the player must report 0 for both questions.
TEST_F(StandinTest, RepliesTheDriverBendsAreRejected) {
  struct Case {
    const char* fault;
    int playing;
  };
  for (Case c : {Case{"", 1}, Case{"badecho", 0}, Case{"shortcount", 0}, Case{"badstatus", 0}}) {
    StartDriver(std::string("--duration=60000") + (*c.fault ? " --fault=" : "") + c.fault);
    PlayerHandle player(test::NewPlayer(""));
    player->started = 1;
    // The seek gives the position a value well above 0, so the 0 of a refused reply cannot be
    // mistaken for the start of the song. The song may play on, so the good row checks a lower
    // bound.
    player->ops.Seek(player.get(), 5000);
    EXPECT_EQ(c.playing, player->ops.IsPlaying(player.get())) << c.fault;
    int position = player->ops.GetPosition(player.get());
    if (c.playing) {
      EXPECT_GE(position, 5000) << c.fault;
    } else {
      EXPECT_EQ(0, position) << c.fault;
    }
    // Seek, state and position each went out once: a refused reply is not followed by a second
    // try.
    EXPECT_EQ(3u, Requests().size()) << c.fault;
    ExpectAreaIdle(c.fault);
  }
}

TEST_F(StandinTest, TheAnswerToTheCommandLineDecidesOnARestart) {
  struct Case {
    int answer;
    size_t requests;
    bool restarted;
  };
  // A positive answer means restart, while 0 and -1 leave the driver running. Start ends with
  // started set in all three rows, after the restart because the launched driver makes an area
  // that can be opened.
  for (Case c : {Case{-1, 1, false}, Case{0, 1, false}, Case{5, 2, true}}) {
    StartDriver("--answer=" + std::to_string(c.answer));
    // Named after the answer, so a start logged in one row is not found in another.
    std::string log = dir / ("restart" + std::to_string(c.answer) + ".log");
    std::string commandLine = CommandLineFor(log);
    PlayerHandle player(test::NewPlayer(commandLine));
    player->ops.Start(player.get());
    EXPECT_EQ(1, player->started) << c.answer;
    auto requests = Requests();
    ASSERT_EQ(c.requests, requests.size()) << c.answer;
    EXPECT_EQ(driver::kCommandLineCommand, requests[0].Int("cmd"));
    EXPECT_EQ(commandLine, requests[0].Get("text"));
    if (c.restarted) {
      EXPECT_EQ(driver::kExitCommand, requests[1].Int("cmd"));
      EXPECT_EQ("", requests[1].Get("text"));
      // The old driver leaves on the exit request; only then can the new one take the mutex and
      // stay.
      EXPECT_TRUE(running.WaitExit(kWaitMs));
      ASSERT_TRUE(test::WaitForStandinEvent(log, "start", 1, kWaitMs));
      auto events = test::ReadStandinLog(log);
      auto starts = EventsNamed(events, "start");
      ASSERT_EQ(1u, starts.size());
      EXPECT_EQ(commandLine, starts[0].Get("cmdline"));
      EXPECT_EQ(0u, test::CountEvents(events, "request")) << "no command follows a launch";
    } else {
      EXPECT_FALSE(test::WaitForStandinEvent(log, "start", 1, 300)) << c.answer;
      EXPECT_TRUE(running.Running());
    }
    // After a restart the running driver was launched by the module and not through running, so it
    // has to be found by its window before the next row.
    test::StopStandinDriversByWindow();
  }
}

// IsPlaying returns 0 in each row, but the area differs. With slotsfull and holdlock the open
// fails and the driver logs no request; with reset and noreply the request arrives and no usable
// reply follows.
TEST_F(StandinTest, FaultsEndTheExchangeAndLeaveLockAndSlotsAsTheyMustBe) {
  struct Case {
    const char* fault;
    size_t requests;  // what the driver logged of the one exchange
    int32_t lock;     // the lock word afterwards
  };
  const Case cases[] = {
      {"slotsfull", 0, -1},  // the open gives the lock back and fails
      {"holdlock", 0, 0},    // the driver keeps holding it
      {"reset", 1, -1},      // the driver's own fresh lock, untouched
      {"noreply", 1, -1},    // the bounded wait ends it
  };
  for (const Case& c : cases) {
    StartDriver(std::string("--duration=60000 --fault=") + c.fault);
    PlayerHandle player(test::NewPlayer(""));
    player->started = 1;
    EXPECT_EQ(0, player->ops.IsPlaying(player.get())) << c.fault;
    // However the exchange ended, the player's record must be free for the next one.
    EXPECT_EQ(1, player->driverSession.available) << c.fault;
    EXPECT_EQ(c.requests, Requests().size()) << c.fault;
    test::StandinAreaClient area;
    ASSERT_TRUE(area.Open()) << c.fault;
    EXPECT_EQ(c.lock, area.Lock()) << c.fault;
    EXPECT_EQ(0, area.Request()) << c.fault;
    // With slotsfull the driver itself occupies the slots, so slot 8 is rightly not 0 there.
    if (std::string(c.fault) != "slotsfull") {
      EXPECT_EQ(0, area.Slot(8)) << c.fault;
    }
  }
}

// The driver resets once, during the first question. The second one uses the same player, so the
// record must open on the fresh area with nothing carried over from the old one.
TEST_F(StandinTest, AfterAResetTheNextExchangeWorks) {
  StartDriver("--duration=60000 --fault=reset");
  PlayerHandle player(test::NewPlayer(""));
  player->started = 1;
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  EXPECT_EQ(1u, test::CountEvents(test::ReadStandinLog(dir / "running.log"), "reset"));
  EXPECT_EQ(1, player->ops.IsPlaying(player.get()));
  ExpectAreaIdle("after the reset");
}

TEST_F(StandinTest, ASlowDriverIsWaitedForAndADriverThatExitsIsNot) {
  StartDriver("--duration=60000 --fault=delay:1500");
  PlayerHandle player(test::NewPlayer(""));
  player->started = 1;
  // The reply takes 1.5 seconds. The wait has to be longer than that, or a driver that is merely
  // busy would be taken for a silent one.
  EXPECT_EQ(1, player->ops.IsPlaying(player.get())) << "a reply within the bound counts";

  // The same player goes on with a driver that exits while the request is pending. No reply can
  // come any more, and the record must still be given back.
  StartDriver("--duration=60000 --fault=exitpending");
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  EXPECT_TRUE(running.WaitExit(kWaitMs));
  auto exits = EventsNamed(test::ReadStandinLog(dir / "running.log"), "exit");
  ASSERT_EQ(1u, exits.size());
  EXPECT_EQ("fault", exits[0].Get("reason"));
  EXPECT_EQ(1, player->driverSession.available);
}

TEST_F(StandinTest, ASmallAreaFailsTheOpenWithNothingWritten) {
  StartDriver("--area-size=512");
  {
    // The system rounds an area in the paging file up to a whole page; only an area
    // that really is smaller than the requests can be refused.
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, driver::kAreaName);
    ASSERT_NE(nullptr, mapping);
    // Asks for as many bytes as a session needs. The mapping fails when the area is smaller, so a
    // view here means that it was rounded up and would be accepted.
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, driver::kMinAreaSize);
    if (view) UnmapViewOfFile(view);
    // Closed before the skip, which leaves the test at once; an open handle would keep the area
    // alive after its driver has ended.
    CloseHandle(mapping);
    if (view) GTEST_SKIP() << "the stand-in's 512-byte area is given a whole page";
  }
  PlayerHandle player(test::NewPlayer(""));
  player->started = 1;
  EXPECT_EQ(0, player->ops.IsPlaying(player.get()));
  // The driver is running and would have logged a request, so the 0 above comes from the refused
  // open.
  EXPECT_EQ(0u, Requests().size());
}

TEST_F(StandinTest, ShutdownWithNoDriverStartsNothing) {
  // Without a session of the caller there is no command line to launch from; the second call below
  // has one and must not use it either.
  ShutdownDriver(nullptr);
  DriverSession session{};
  std::strcpy(session.commandLine, CommandLineFor(dir / "never.log").c_str());
  InitDriverSession(&session);
  ShutdownDriver(&session);
  // A started driver would show itself by its mutex, its window or its log. The longest wait comes
  // first, so the two later looks also come after a new process had time to appear.
  EXPECT_FALSE(test::WaitForDriverMutex(true, 500));
  EXPECT_FALSE(test::DriverWindowExists());
  EXPECT_FALSE(test::WaitForStandinEvent(dir / "never.log", "start", 1, 100));
}

}  // namespace
}  // namespace orvela
