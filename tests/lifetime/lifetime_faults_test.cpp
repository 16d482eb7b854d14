// The real module against a driver that dies, hangs, resets its area, answers garbage
// or keeps the lock, and against a temporary directory it cannot write to: the
// playback ends as a song ends, every call returns within the driver link's bounds,
// the area is given back untouched, and the next driver plays again.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/win32/lifetime_area.h"
#include "support/win32/lifetime_figures.h"
#include "support/win32/lifetime_host.h"
#include "support/win32/lifetime_play_directory.h"
#include "support/win32/lifetime_playback.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// Songs of a second are still playing when the module first looks after starting a
// driver (it pauses 500 ms), and end soon after. GYM files play for a minute: they are
// the songs the driver dies in the middle of.
constexpr const char* kDriverOptions = "--duration=1000 --lifetime=120000";
constexpr const char* kFileTypes =
    "TYP_0=MDX songs\nEXT_0=MDX\nOPT_0=/X\n"
    "TYP_1=long GYM songs\nEXT_1=GYM\nOPT_1=--duration=60000";
// A call into the module that has not returned after this long hangs: the driver
// link's own bounds (a reply is awaited for five seconds at the least) lie far below.
constexpr unsigned kHangBoundMs = 60000;
constexpr unsigned kEndBoundMs = 30000;

long CyclesHeld = 0;
long FaultsSurvived = 0;

class FiguresAtExit : public ::testing::Environment {
 public:
  void TearDown() override {
    WriteLifetimeFigures("lifetime_faults_test", CyclesHeld, FaultsSurvived);
  }
};
::testing::Environment* const kFigures = ::testing::AddGlobalTestEnvironment(new FiguresAtExit);

struct FaultSetup {
  explicit FaultSetup(const char* fileTypes = kFileTypes)
      : dll(InstallModuleCopy(play.Directory("module"), StandinDriverSetting(log, kDriverOptions),
                              fileTypes)) {}

  TempFolder play{"lifetime_fault"};
  std::string scratch = play.Directory("scratch");
  std::string log = play / "driver.log";
  std::vector<LifetimeSong> songs = WriteLifetimeSongs(play.Directory("songs"));
  std::string dll;

  std::string Song(const std::string& name) const {
    for (const LifetimeSong& song : songs) {
      if (song.name == name) return song.path;
    }
    return "";
  }
};

bool Bounded(void (*call)()) { return CallWithinBound(call, kHangBoundMs); }

// A new driver (one the module starts, or one already running) plays the next song to
// its end: one notice, after the playback had reached the driver.
void ExpectRecoveredPlay(const FaultSetup& setup, size_t startsBefore) {
  long setInfo = SetInfoCalls();
  EXPECT_EQ(1, PlayToNaturalEnd(setup.Song("plain.mdx"), kEndBoundMs));
  EXPECT_GT(SetInfoCalls(), setInfo) << "the song played before it ended";
  EXPECT_GT(DriverStartPids(setup.log).size(), startsBefore) << "a new driver was started";
  ++CyclesHeld;
}

TEST(LifetimeFaults, DriverKilledInTheMiddleOfASongEndsThePlaybackAndTheNextPlayStartsANewDriver) {
  DriverSweep sweep;
  FaultSetup setup;
  ASSERT_FALSE(setup.songs.empty());
  ASSERT_FALSE(setup.dll.empty());
  ScopedTempVariables temp(setup.scratch);
  ModuleUnloadGuard unload;
  ASSERT_TRUE(LoadLifetimeModule(setup.dll));

  long ends = EndNotices();
  ASSERT_TRUE(PlayUntilPlaying(setup.Song("plain.gym")));
  std::vector<unsigned long> pids = DriverStartPids(setup.log);
  ASSERT_EQ(1u, pids.size());
  HANDLE driver = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pids[0]);
  ASSERT_NE(nullptr, driver);
  ASSERT_TRUE(TerminateProcess(driver, 9));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(driver, kLifetimeEventBoundMs));
  CloseHandle(driver);

  EXPECT_TRUE(PumpLifetimeHostUntil([&] { return EndNotices() > ends; }, kEndBoundMs));
  StopPlayback();
  PumpLifetimeHost(300);
  EXPECT_EQ(ends + 1, EndNotices()) << "the host is told once, as at a song's end";

  ExpectRecoveredPlay(setup, pids.size());
  std::vector<unsigned long> after = DriverStartPids(setup.log);
  ASSERT_EQ(2u, after.size());
  EXPECT_NE(pids[0], after[1]);
  UnloadLifetimeModule();
  if (!HasFailure()) ++FaultsSurvived;
}

struct AreaFault {
  const char* name;
  const char* options;   // the stand-in's fault
  bool takesRequests;    // the module's first request reaches it (it logs one); else none does
  bool hangs;            // it never answers: the test stops the playback itself
  bool slotsTaken;       // it keeps slots 8 to 31 taken
  const char* sign;      // a log line showing the fault struck ("name key=value"), or ""
};

// The log holds an event of the sign's name whose fields include the sign's.
bool LogShows(const std::string& log, const std::string& sign) {
  StandinEvent wanted;
  if (!ParseStandinEvent(sign, &wanted)) return false;
  for (const StandinEvent& event : EventsNamed(ReadStandinLog(log), wanted.name)) {
    bool all = true;
    for (const auto& field : wanted.fields) all = all && event.Get(field.first) == field.second;
    if (all) return true;
  }
  return false;
}

// Stand-in faults: see tools/standin_driver/README.md.
const AreaFault kAreaFaults[] = {
    {"hangs", "--fault=noreply", true, true, false, ""},
    {"resets its area", "--fault=reset", true, false, false, "reset"},
    {"echoes the wrong command", "--fault=badecho", true, false, false, ""},
    {"gives a short byte count", "--fault=shortcount", true, false, false, ""},
    {"answers with a bad status", "--fault=badstatus", true, false, false, ""},
    {"holds the lock for four seconds", "--fault=holdlock:4000", false, false, false, ""},
    {"keeps every client slot", "--fault=slotsfull", false, false, true, ""},
    {"ends while a request is pending", "--fault=exitpending", true, false, false,
     "exit reason=fault"},
    {"has an area too small", "--area-size=100", false, false, false, "area size=100"},
};

void PrintTo(const AreaFault& fault, std::ostream* out) { *out << "a driver that " << fault.name; }

class LifetimeAreaFaults : public ::testing::TestWithParam<AreaFault> {};

TEST_P(LifetimeAreaFaults, ModuleGivesTheAreaBackAndPlaysAgainWithTheNextDriver) {
  const AreaFault& fault = GetParam();
  DriverSweep sweep;
  FaultSetup setup;
  ASSERT_FALSE(setup.songs.empty());
  ASSERT_FALSE(setup.dll.empty());
  ScopedTempVariables temp(setup.scratch);
  ModuleUnloadGuard unload;
  StandinDriverProcess driver;
  ASSERT_TRUE(driver.Start({setup.log, fault.options, "/A2", ""}));
  ASSERT_TRUE(driver.WaitReady());
  ASSERT_TRUE(LoadLifetimeModule(setup.dll));
  InputModule* module = LifetimeModule();

  long ends = EndNotices();
  ASSERT_EQ(0, module->Play(setup.Song("plain.mdx").c_str()));
  SetLifetimeHostState(1);
  if (fault.takesRequests) {
    EXPECT_TRUE(WaitForStandinEvent(setup.log, "request", 1, kLifetimeEventBoundMs));
  }
  if (!fault.hangs) {
    EXPECT_TRUE(PumpLifetimeHostUntil([&] { return EndNotices() > ends; }, kEndBoundMs))
        << "the playback ends as if the song had ended";
  }
  DWORD stopStart = GetTickCount();
  ASSERT_TRUE(Bounded(&StopPlayback)) << "Stop returns";
  RecordProperty("stop_ms", static_cast<int>(GetTickCount() - stopStart));
  PumpLifetimeHost(100);
  if (fault.sign[0] != '\0') {
    EXPECT_TRUE(LogShows(setup.log, fault.sign)) << fault.sign;
  }
  // A playback the host stopped is told nothing, however long the driver kept it.
  EXPECT_EQ(ends + (fault.hangs ? 0 : 1), EndNotices());
  // Nothing reaches a driver whose lock, slots or area the module cannot have.
  if (!fault.takesRequests) {
    EXPECT_EQ(0u, EventsNamed(ReadStandinLog(setup.log), "request").size());
  }

  // Everything the module took is back once the driver behaves: the lock (after a
  // driver that held it let go), its slot, the request word.
  std::string problem = "not read";
  PumpLifetimeHostUntil(
      [&] {
        problem = AreaGivenBackProblem(ReadDriverArea(), fault.slotsTaken);
        return problem.empty();
      },
      kLifetimeEventBoundMs);
  EXPECT_EQ("", problem);

  // The same module, not loaded anew, plays again once the driver behaves: nothing of
  // the fault stays with it. The driver that behaves runs already and is handed the
  // song, so the song's second is not spent on a start. Then Quit meets the faulty
  // driver once more.
  driver.Stop();
  StopStandinDriversByWindow();
  {
    size_t starts = DriverStartPids(setup.log).size();
    StandinDriverProcess behaving;
    ASSERT_TRUE(behaving.Start({setup.log, kDriverOptions, "/A2", ""}));
    ASSERT_TRUE(behaving.WaitReady());
    ExpectRecoveredPlay(setup, starts);
  }
  StopStandinDriversByWindow();
  ASSERT_TRUE(driver.Start({setup.log, fault.options, "/A2", ""}));
  ASSERT_TRUE(driver.WaitReady());

  DWORD quitStart = GetTickCount();
  ASSERT_TRUE(Bounded(&QuitLifetimeModule)) << "Quit returns";
  RecordProperty("quit_ms", static_cast<int>(GetTickCount() - quitStart));
  FreeLifetimeModule();
  driver.Stop();
  StopStandinDriversByWindow();

  ASSERT_TRUE(LoadLifetimeModule(setup.dll));
  ExpectRecoveredPlay(setup, DriverStartPids(setup.log).size());
  UnloadLifetimeModule();
  if (!HasFailure()) ++FaultsSurvived;
}

INSTANTIATE_TEST_SUITE_P(Drivers, LifetimeAreaFaults, ::testing::ValuesIn(kAreaFaults),
                         [](const ::testing::TestParamInfo<AreaFault>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (*c != ' ') name += *c;
                           }
                           return name;
                         });

// Paths that cannot hold a scratch file: a directory that does not exist, and a file.
struct UnusableTemp {
  const char* name;
  bool isFile;
};

void PrintTo(const UnusableTemp& temp, std::ostream* out) { *out << temp.name; }

class LifetimeUnusableTemp : public ::testing::TestWithParam<UnusableTemp> {};

TEST_P(LifetimeUnusableTemp, PreparationHandsTheDriverTheFileAsItIs) {
  DriverSweep sweep;
  FaultSetup setup("");  // every song of a second
  ASSERT_FALSE(setup.songs.empty());
  ASSERT_FALSE(setup.dll.empty());
  std::string unusable = setup.play / "unusable";
  if (GetParam().isFile) {
    ASSERT_TRUE(WriteWholeFile(unusable, "a file"));
  }
  ScopedTempVariables temp(unusable + "\\");
  ModuleUnloadGuard unload;
  ASSERT_TRUE(LoadLifetimeModule(setup.dll));

  // Every song that would need a scratch file: packed body and bank, MDC, GYMX.
  for (const char* name : {"packed.mdx", "song.mdc", "packed.gym"}) {
    std::string path = setup.Song(name);
    EXPECT_EQ(1, PlayToNaturalEnd(path, kEndBoundMs)) << name;
    ++CyclesHeld;
    std::vector<StandinEvent> songs = EventsNamed(ReadStandinLog(setup.log), "song");
    ASSERT_FALSE(songs.empty());
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), songs.back().Get("path").c_str()))
        << name << ": " << songs.back().line;
  }
  UnloadLifetimeModule();
  std::string left;
  EXPECT_EQ(GetParam().isFile, ReadWholeFile(unusable, &left));
  if (GetParam().isFile) {
    EXPECT_EQ("a file", left);
  }
  if (!HasFailure()) ++FaultsSurvived;
}

INSTANTIATE_TEST_SUITE_P(Temp, LifetimeUnusableTemp,
                         ::testing::Values(UnusableTemp{"Missing", false}, UnusableTemp{"AFile", true}),
                         [](const ::testing::TestParamInfo<UnusableTemp>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvela::test
