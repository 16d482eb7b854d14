// The stand-in host behaves as the module expects of its host: it fills the record's
// host fields around Init, keeps its three windows on one thread, answers the
// is-playing query, moves through its playlist on its commands and on 1026, and closes
// with Quit and FreeLibrary. A fake module of the tests' own plays the songs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/fake_module_host.h"
#include "support/fixture_files.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_events.h"
#include "support/win32/standin_host_run.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// Plays short scripted playlists through the host and checks each run from two sides. Run starts
// the host with the fake module and returns the events the host reported; FakeLog reads what the
// module itself wrote to the file named by STANDINS_FAKE_LOG. Field and FirstIndex turn those
// event lists into values and positions, so a test can compare whole sequences and their order.
// FakeLog is meaningful only after a run, since the module's last lines are written as it quits
// and unloads.
class StandinHostTest : public ::testing::Test {
 protected:
  // The fake module's Log returns without writing when this variable is absent, so it has to be
  // set before the host starts.
  void SetUp() override { SetEnvironmentVariableA("STANDINS_FAKE_LOG", fakeLog_.c_str()); }
  void TearDown() override { SetEnvironmentVariableA("STANDINS_FAKE_LOG", nullptr); }

  StandinHostRun Run(const std::string& options, const std::vector<std::string>& songs) {
    std::vector<std::string> paths;
    // The songs are only names, no files are created: the fake module takes the length from the
    // digits after the last underscore, so a_150.fake plays 150 ms.
    for (const std::string& song : songs) paths.push_back(dir_ / song);
    StandinHostRun run = RunHostWithFakeModule(options, paths);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(run.finished) << run.output;
    return run;
  }

  std::vector<StandinEvent> FakeLog() const { return ReadStandinLog(fakeLog_); }

  // Must stay declared before fakeLog_, whose initialiser uses it; members are initialised in
  // declaration order.
  TempFolder dir_{"standins_host"};
  std::string fakeLog_ = dir_ / "fake.log";
};

std::vector<long long> Field(const std::vector<StandinEvent>& events, const std::string& name,
                             const std::string& key) {
  std::vector<long long> values;
  for (const StandinEvent& e : EventsNamed(events, name)) values.push_back(e.Int(key));
  return values;
}

size_t FirstIndex(const std::vector<StandinEvent>& events, const std::string& name) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].name == name) return i;
  }
  // An absent name counts as lying past the end, so a "comes before" check fails when its first
  // event is missing but not when its second is.
  return events.size();
}

TEST_F(StandinHostTest, PlaysThePlaylistThroughMovingOnAtEachEndOfSong) {
  StandinHostRun run = Run("", {"a_150.fake", "b_150.fake", "c_150.fake"});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<StandinEvent>& e = run.events;
  ASSERT_EQ(EventsNamed(e, "module").size(), 1u);
  EXPECT_EQ(EventsNamed(e, "module")[0].Int("version"), 0x100);
  std::vector<StandinEvent> entries = EventsNamed(e, "entry");
  ASSERT_EQ(entries.size(), 3u);
  // No such file exists, so TitleInFile fails and GetFileInfo falls back to the part of the path
  // after the last backslash.
  EXPECT_EQ(entries[1].Get("title"), "b_150.fake");
  EXPECT_EQ(entries[1].Int("length"), 150);
  EXPECT_EQ(Field(e, "play", "index"), (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(Field(e, "play", "result"), (std::vector<long long>{0, 0, 0}));
  EXPECT_EQ(Field(e, "started", "length"), (std::vector<long long>{150, 150, 150}));
  EXPECT_EQ(Field(e, "end", "index"), (std::vector<long long>{0, 1, 2}));
  std::vector<StandinEvent> setinfo = EventsNamed(e, "setinfo");
  ASSERT_EQ(setinfo.size(), 3u);
  for (const StandinEvent& s : setinfo) {
    EXPECT_EQ(s.Get("values"), "0,0,2,1");
    EXPECT_EQ(s.Get("thread"), "other");  // the module's own thread
  }
  EXPECT_EQ(CountEvents(e, "done"), 1u);
  EXPECT_LT(FirstIndex(e, "done"), FirstIndex(e, "quit"));
  EXPECT_LT(FirstIndex(e, "quit"), FirstIndex(e, "free"));

  std::vector<StandinEvent> fake = FakeLog();
  std::vector<StandinEvent> init = EventsNamed(fake, "init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].Get("class"), "Winamp v1.x");
  EXPECT_EQ(init[0].Int("instance"), 1);
  // The fake Init searches only the windows of the main window's thread, so 1 here shows that the
  // window already existed at Init and shares that thread.
  EXPECT_EQ(init[0].Int("eq"), 1);
  EXPECT_EQ(init[0].Int("pe"), 1);
  EXPECT_EQ(init[0].Int("setinfo"), 0);  // filled only after Init
  EXPECT_EQ(CountEvents(fake, "play"), 3u);
  EXPECT_EQ(CountEvents(fake, "quit"), 1u);
  EXPECT_EQ(CountEvents(fake, "detach"), 1u);
  // The module logs detach from DllMain, so this order shows that Quit ran before the library was
  // unloaded.
  EXPECT_LT(FirstIndex(fake, "quit"), FirstIndex(fake, "detach"));
}

TEST_F(StandinHostTest, AnswersTheIsPlayingQueryAndAsksThePositionFromAnotherThread) {
  // A 60-second song can't reach its own end while the script runs. The wait after seek is needed
  // because SetOutputTime only stores a target, which the song thread picks up on its next pass,
  // about 5 ms later.
  StandinHostRun run =
      Run("--script=\"waitfor start; query; pause; query; waitfor paused 1; unpause; "
          "query; seek 5000; waitfor position 5000; position; stop; query\"",
          {"long_60000.fake"});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  // In script order: playing gives 1, paused 3, playing again 1, and stopped 0.
  EXPECT_EQ(Field(run.events, "query", "value"), (std::vector<long long>{1, 3, 1, 0}));
  EXPECT_EQ(CountEvents(run.events, "timeout"), 0u);
  std::vector<StandinEvent> positions = EventsNamed(run.events, "position");
  ASSERT_EQ(positions.size(), 1u);
  // Not an exact match, since the song is unpaused and goes on counting from the seek target.
  EXPECT_GE(positions[0].Int("ms"), 5000);
  EXPECT_EQ(positions[0].Int("length"), 60000);
  EXPECT_EQ(CountEvents(run.events, "end"), 0u);  // stopped, not ended
  std::vector<StandinEvent> quit = EventsNamed(FakeLog(), "quit");
  ASSERT_EQ(quit.size(), 1u);
  // NoteQuery counts the calls to IsPaused, GetLength and GetOutputTime made on a thread other
  // than the one that called Play.
  EXPECT_GT(quit[0].Int("offthread"), 0);
}

TEST_F(StandinHostTest, CommandsMoveThroughThePlaylistFromAnyOfItsWindows) {
  StandinHostRun run = Run(
      "--script=\"waitfor start; next; waitfor start; prev pe; waitfor start; next eq; "
      "waitfor start; next; waitfor start; waitfor end; waitfor done\"",
      {"a_60000.fake", "b_60000.fake", "c_100.fake"});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  // Start at 0, next to 1, prev to 0, next to 1, next to 2. The first two songs last a minute, so
  // the moves between them come from commands alone.
  EXPECT_EQ(Field(run.events, "play", "index"), (std::vector<long long>{0, 1, 0, 1, 2}));
  std::vector<StandinEvent> commands = EventsNamed(run.events, "command");
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[2].Get("window"), "pe");
  EXPECT_EQ(commands[2].Int("id"), 40044);
  // Songs left by a command report no end; c_100.fake alone runs out by itself.
  EXPECT_EQ(Field(run.events, "end", "index"), (std::vector<long long>{2}));
  EXPECT_EQ(CountEvents(run.events, "done"), 1u);
}

// The host's exit command closes it as WM_CLOSE does, from any of its windows: the
// script's wait that follows ends with the host instead of running out.
TEST_F(StandinHostTest, TheExitCommandClosesTheHostAsWmCloseDoes) {
  const struct {
    const char* what;
    const char* step;
    const char* event;  // what reached the host's own procedure
  } cases[] = {
      {"close message", "post main 0x10 0 0", "close"},
      {"exit command", "command 40001", "command"},
      {"exit command on the playlist", "command 40001 pe", "command"},
      {"exit through the system menu", "post eq 0x112 40001 0", "syscommand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinHostRun run = Run(std::string("--script=\"waitfor start; ") + c.step +
                                 "; waitfor start 30000\"",
                             {"a_60000.fake", "b_60000.fake"});
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<StandinEvent>& e = run.events;
    EXPECT_EQ(CountEvents(e, "timeout"), 0u);
    EXPECT_EQ(CountEvents(e, "close"), 1u);
    EXPECT_EQ(Field(e, "play", "index"), (std::vector<long long>{0}));
    if (std::string(c.event) != "close") {
      // The start-up's play command comes first; the exit command once, then the close.
      std::vector<long long> ids = Field(e, c.event, "id");
      EXPECT_EQ(std::count(ids.begin(), ids.end(), 40001), 1);
      EXPECT_EQ(ids.back(), 40001);
      size_t last = 0;
      for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].name == c.event) last = i;
      }
      EXPECT_LT(last, FirstIndex(e, "close"));
    }
    EXPECT_LT(FirstIndex(e, "close"), FirstIndex(e, "stop"));
    EXPECT_LT(FirstIndex(e, "stop"), FirstIndex(e, "quit"));
    EXPECT_EQ(CountEvents(e, "free"), 1u);
  }
}

TEST_F(StandinHostTest, AWaitThatRunsOutEndsTheRunStillCleanly) {
  // The wait allows 200 ms for a song of 60000 ms, so it must run out.
  StandinHostRun run = Run("--script=\"waitfor end 200\"", {"a_60000.fake"});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(CountEvents(run.events, "timeout"), 1u);
  EXPECT_EQ(CountEvents(run.events, "stop"), 1u);
  EXPECT_EQ(CountEvents(run.events, "quit"), 1u);
  EXPECT_EQ(CountEvents(run.events, "free"), 1u);
}

// As the real host, which finds no module for a file whose extension no module's file
// types list: such an entry is never handed to the module, neither for its title nor to
// play, and playing the playlist through goes past it. The fake module offers FAKE, FK
// and SNG.
TEST_F(StandinHostTest, HandsTheModuleOnlyFilesOfATypeItOffers) {
  struct NameCase {
    const char* name;
    bool offered;
  };
  const std::vector<NameCase> cases = {
      {"a_100.fake", true},
      {"readme_100.txt", false},
      {"b_100.SNG", true},          // any case
      {"notes_100", false},         // no extension at all
      {"c_100.fake.bak", false},    // only the last extension counts
      {"d_100.Fk", true},
      {"e_100.", false},            // a trailing dot
      {"z_100.fakex", false},       // the last one, and close to an offered one
  };
  std::vector<std::string> songs;
  std::vector<long long> offered;
  std::vector<long long> unoffered;
  std::vector<std::string> handed;
  for (size_t i = 0; i < cases.size(); ++i) {
    songs.push_back(cases[i].name);
    (cases[i].offered ? offered : unoffered).push_back(static_cast<long long>(i));
    if (cases[i].offered) handed.push_back(dir_ / cases[i].name);
  }
  StandinHostRun run = Run("", songs);
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<StandinEvent> entries = EventsNamed(run.events, "entry");
  ASSERT_EQ(entries.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(entries[i].Get("offered"), cases[i].offered ? "" : "no");
    EXPECT_EQ(entries[i].Has("title"), cases[i].offered);
  }
  EXPECT_EQ(Field(run.events, "play", "index"), offered);
  EXPECT_EQ(Field(run.events, "unoffered", "index"), unoffered);
  EXPECT_EQ(CountEvents(run.events, "done"), 1u);

  std::vector<std::string> played;
  for (const StandinEvent& e : EventsNamed(FakeLog(), "play")) played.push_back(e.Get("path"));
  EXPECT_EQ(played, handed);
}

TEST_F(StandinHostTest, AModuleThatCannotBeLoadedEndsTheRunAtOnce) {
  // Nothing creates missing.dll in the test's folder, so loading fails before there is a module to
  // initialise.
  StandinHostRun run = RunStandinHost(Quoted(dir_ / "missing.dll"), kFakeHostRunBound);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(CountEvents(run.events, "error"), 1u);
  EXPECT_EQ(CountEvents(run.events, "init"), 0u);
}

}  // namespace
}  // namespace orvela::test
