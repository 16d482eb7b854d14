// The stand-in host plays playlists through the real IN_Orvela.dll, with the stand-in
// driver as the INI's driver: every format from Play to its natural end, the NSF songs
// of one file in turn, and pause, seek, song changes, stop and the information box from
// the host's controls.
// Assertions are on the lines the host printed and the events the driver logged.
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
#include "support/win32/standin_host_run.h"

namespace orvela::test {
namespace {

constexpr unsigned kHostBound = 120000;

Bytes Nsf(uint8_t songs, uint8_t startSong) {
  Bytes nsf = NsfHeader("e2e songs", songs, startSong);
  nsf.resize(nsf.size() + 256, 0xEA);
  return nsf;
}

Bytes Spc() {
  const char seconds[3] = {'9', '0', '\0'};
  Bytes spc = SpcFile("Tagged", "e2e", seconds);
  spc.resize(0x10200, 0);
  return spc;
}

Bytes Mdc() {
  MdcSongShape shape;
  shape.channels = {0, 1, 2, 16};
  shape.commandsPerChannel = 40;
  return GenerateMdcSong(3, shape);
}

std::string TempPath() {
  char path[MAX_PATH] = "";
  GetTempPathA(sizeof path, path);
  return path;
}

std::vector<long long> Field(const std::vector<StandinEvent>& events, const std::string& name,
                             const std::string& key) {
  std::vector<long long> values;
  for (const StandinEvent& e : EventsNamed(events, name)) values.push_back(e.Int(key));
  return values;
}

// The types a user of all five formats configures.
E2ePlaySettings AllFormats(unsigned durationMs, const std::string& bankDirectory = "") {
  E2ePlaySettings settings;
  settings.durationMs = durationMs;
  settings.types = {{"MDX songs", "MDX", "/X"},
                    {"MDC songs", "MDC", "/X"},
                    {"GYM songs", "GYM", "/G"},
                    {"NSF songs", "NSF", ""},
                    {"SPC songs", "SPC", ""}};
  if (!bankDirectory.empty()) settings.pdxPaths = {bankDirectory};
  return settings;
}

class PlaybackHostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Quit asked the driver to end; one left behind by a failure is ended here.
    if (play_ && !WaitForDriverMutex(false, 8000)) {
      ADD_FAILURE() << "the driver did not end with the host";
      EndDriversOfLog(play_->LogPath());
    }
  }

  StandinHostRun Run(const std::string& options, const std::vector<std::string>& files) {
    std::string arguments =
        "--timeout=" + std::to_string(kHostBound) + " " + options + " " + Quoted(play_->DllPath());
    for (const std::string& file : files) arguments += " " + Quoted(file);
    StandinHostRun run = RunStandinHost(arguments, kHostBound + 20000);
    EXPECT_TRUE(run.finished) << run.output;
    return run;
  }

  // The module's temporary directory, inherited by the host
  TempFolder temp_{"e2e_scratch", TempFolder::Role::ProcessTemp};
  std::unique_ptr<E2ePlayDirectory> play_;
};

struct SongExpectation {
  const char* what;
  std::string path;     // what the driver is handed
  std::string options;  // the options it parsed
  long long y;          // the NSF song, -1 for none
  std::string u;        // the bank directory ("" = none)
  std::string pdx;      // pdx=, for MDX files
};

TEST_F(PlaybackHostTest, EveryFormatPlaysFromPlayToItsNaturalEnd) {
  TempFolder media("e2e_media");
  std::string songs = media.Directory("songs");
  std::string banks = media.Directory("banks");
  // Each song outlasts the driver's start-up, so every playback makes polling passes.
  play_ = std::make_unique<E2ePlayDirectory>(AllFormats(1500, banks), "e2e_host");
  ASSERT_TRUE(play_->Ready());
  const std::string temp = TempPath();

  std::vector<std::string> files = {songs + "1 plain.mdx",       songs + "2 packed body.mdx",
                                    songs + "3 packed bank.mdx", songs + "4 song.mdc",
                                    songs + "5 plain.gym",       songs + "6 packed.gym",
                                    songs + "7 three.nsf",       songs + "8 tagged.spc"};
  WriteFileBytes(files[0], MdxFile("Plain\r\n", "plainbank", MdxBody(2000, 1)));
  WriteFileBytes(songs + "plainbank.pdx", PdxBank(4, 256, 1));
  WriteFileBytes(files[1], MdxFile("Packed body\r\n", "bodybank", LzxEncode(MdxBody(4000, 2))));
  WriteFileBytes(banks + "bodybank.pdx", PdxBank(4, 256, 2));
  WriteFileBytes(files[2], MdxFile("Packed bank\r\n", "lzxbank", MdxBody(2000, 3)));
  WriteFileBytes(songs + "lzxbank.pdx", LzxEncode(PdxBank(6, 1024, 3)));
  WriteFileBytes(files[3], Mdc());
  WriteFileBytes(files[4], GymStream(120));
  WriteFileBytes(files[5], GymxFile("Packed", "e2e", GymStream(120), GymxSongData::Packed));
  WriteFileBytes(files[6], Nsf(3, 1));
  WriteFileBytes(files[7], Spc());

  StandinHostRun run = Run("", files);
  SCOPED_TRACE(run.output);
  EXPECT_EQ(0, run.exitCode);
  const std::vector<StandinEvent>& host = run.events;
  // The NSF entry plays three times: its songs 1 and 2 end into the next song.
  EXPECT_EQ((std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 6, 6, 7}), Field(host, "play", "index"));
  EXPECT_EQ(std::vector<long long>(10, 0), Field(host, "play", "result"));
  EXPECT_EQ((std::vector<long long>{0, 1, 2, 3, 4, 5, 7}), Field(host, "end", "index"))
      << "the NSF file's end notices are taken by its hooks";
  EXPECT_EQ((std::vector<long long>{40045, 40045, 40045, 40048}), Field(host, "command", "id"))
      << "the first start, two song changes, then on to the next entry";
  std::vector<StandinEvent> setinfo = EventsNamed(host, "setinfo");
  ASSERT_EQ(10u, setinfo.size()) << "once per playback";
  for (const StandinEvent& s : setinfo) EXPECT_EQ("0,0,2,1", s.Get("values"));
  EXPECT_EQ(1u, CountEvents(host, "done"));
  std::vector<StandinEvent> started = EventsNamed(host, "started");
  ASSERT_EQ(10u, started.size());
  EXPECT_EQ(300000, started[0].Int("length")) << "MDX gives no length of its own";

  std::vector<StandinEvent> log = play_->DriverLog();
  const std::vector<SongExpectation> expected = {
      {"plain mdx, bank beside it", files[0], "/A2 /X", -1, songs, "found"},
      {"packed body unpacked, bank in the search directory", temp + "tmp_1.mdx", "/A2 /X", -1,
       banks, "found"},
      {"packed bank unpacked beside the rewritten song", temp + "tmp_1.mdx", "/A2 /X", -1, temp,
       "found"},
      {"mdc translated, naming no bank", temp + "tmp_1.mdx", "/A2 /X", -1, "", "none"},
      {"plain gym as it lies", files[4], "/A2 /G", -1, "", ""},
      {"packed gymx unpacked", temp + "tmp_1.gym", "/A2 /G", -1, "", ""},
      {"nsf song 1", files[6], "/A2", 0, "", ""},
      {"nsf song 2", files[6], "/A2", 1, "", ""},
      {"nsf song 3", files[6], "/A2", 2, "", ""},
      {"spc", files[7], "/A2", -1, "", ""}};
  std::vector<StandinEvent> songsPlayed = DriverSongs(log);
  ASSERT_EQ(expected.size(), songsPlayed.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const SongExpectation& x = expected[i];
    const StandinEvent& song = songsPlayed[i];
    SCOPED_TRACE(x.what);
    EXPECT_EQ(x.path, song.Get("path"));
    EXPECT_EQ(x.options, song.Get("options"));
    EXPECT_EQ(x.y, song.Int("y"));
    EXPECT_EQ(x.u, song.Get("u"));
    EXPECT_EQ(1, song.Int("exists"));
    if (!x.pdx.empty()) {
      EXPECT_EQ(x.pdx, song.Get("pdx"));
      EXPECT_EQ("ok", song.Get("table"));
      EXPECT_EQ("plain", song.Get("body"));
      if (x.pdx == "found") {
        EXPECT_EQ("plain", song.Get("bank"));
      }
    }
  }
  EXPECT_EQ("tmp_1.pdx", songsPlayed[2].Get("pdxname"));
  EXPECT_EQ(CountEvents(log, "song"), CountEvents(log, "ended")) << "every song to its end";
  EXPECT_TRUE(FilesStartingWith(temp, "tmp_").empty()) << "Quit deletes the scratch files";
}

TEST_F(PlaybackHostTest, HostControlsPauseSeekChangeNsfSongsAndStop) {
  play_ = std::make_unique<E2ePlayDirectory>(AllFormats(60000), "e2e_host");
  ASSERT_TRUE(play_->Ready());
  std::string nsf = play_->Write("three.nsf", Nsf(3, 1));
  std::string spc = play_->Write("tagged.spc", Spc());

  StandinHostRun run =
      Run("--script=\"waitfor start; volume 255; pan -127; volume 0; pause; waitfor paused 1; "
          "query; unpause; waitfor paused 0; "
          "seek 20000; waitfor position 20000; position; infobox; "
          "next; waitfor start; prev; waitfor start; next; waitfor start; next; waitfor start; "
          "next; waitfor start; stop; query\"",
          {nsf, spc});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(0, run.exitCode);
  const std::vector<StandinEvent>& host = run.events;
  EXPECT_EQ(0u, CountEvents(host, "timeout"));
  EXPECT_EQ((std::vector<long long>{3, 0}), Field(host, "query", "value"));
  std::vector<StandinEvent> positions = EventsNamed(host, "position");
  ASSERT_EQ(1u, positions.size());
  EXPECT_GE(positions[0].Int("ms"), 20000);
  EXPECT_EQ(0, positions[0].Int("paused"));
  // Next, previous, next, next restart the NSF entry; next at its last song moves on.
  EXPECT_EQ((std::vector<long long>{0, 0, 0, 0, 0, 1}), Field(host, "play", "index"));
  EXPECT_EQ(0u, CountEvents(host, "end")) << "nothing ended by itself";
  EXPECT_EQ((std::vector<long long>{0}), Field(host, "infobox", "result"));

  std::vector<StandinEvent> log = play_->DriverLog();
  std::vector<StandinEvent> songs = DriverSongs(log);
  ASSERT_EQ(6u, songs.size());
  EXPECT_EQ((std::vector<long long>{0, 1, 0, 1, 2, -1}),
            (std::vector<long long>{songs[0].Int("y"), songs[1].Int("y"), songs[2].Int("y"),
                                    songs[3].Int("y"), songs[4].Int("y"), songs[5].Int("y")}));
  EXPECT_EQ(spc, songs[5].Get("path"));
  EXPECT_EQ(1u, CountRequests(log, 1, {0, 0})) << "pause";
  EXPECT_EQ(1u, CountRequests(log, 1, {1, 0})) << "resume";
  EXPECT_EQ(1u, CountRequests(log, 4, {20001, 0})) << "seek";
  // The host's volume and balance have no effect: the driver's levels are its own.
  EXPECT_EQ((std::vector<long long>{255, 0}), Field(host, "volume", "value"));
  EXPECT_EQ(0u, CountRequests(log, 11)) << "levels";
  EXPECT_EQ(0u, CountEvents(log, "ended"));
  std::vector<StandinEvent> clicks = EventsNamed(log, "click");
  ASSERT_EQ(1u, clicks.size()) << "the information box clicks the driver's window";
  EXPECT_EQ(0, clicks[0].Int("wparam", -1));
  EXPECT_EQ(0, clicks[0].Int("lparam", -1));
}

// Another subclasser of the main window, put on after the module's hooks (a second
// plug-in, a skin): the module's removal of its hooks must not cut it out, NSF songs
// still change under it, and once the module is unloaded its removal must not lead
// into code that is gone. Without it, and when it takes itself off first, the host's
// own procedures are back in place at the end.
TEST_F(PlaybackHostTest, ASecondSubclasserOfTheMainWindowIsNeverCutOut) {
  struct Case {
    const char* what;
    const char* option;
    const char* mainAtClose;  // whose procedure the main window has at close
  };
  const Case cases[] = {
      {"it stays until the module was unloaded", "--subclasser=1:unload", "other"},
      {"it takes itself off before the module unhooks", "--subclasser=1:2", "own"},
      {"nobody else subclasses", "", "own"},
  };
  play_ = std::make_unique<E2ePlayDirectory>(AllFormats(60000), "e2e_subclass");
  ASSERT_TRUE(play_->Ready());
  std::string nsf = play_->Write("three.nsf", Nsf(3, 1));
  std::string spc = play_->Write("tagged.spc", Spc());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandinHostRun run = Run(std::string(c.option) +
                                 " --script=\"waitfor start; next; waitfor start; select 1; play; "
                                 "waitfor start; stop; play; waitfor start\"",
                             {nsf, spc});
    SCOPED_TRACE(run.output);
    EXPECT_EQ(0, run.exitCode);
    const std::vector<StandinEvent>& host = run.events;
    EXPECT_EQ(0u, CountEvents(host, "timeout"));
    // Next inside the NSF file restarted its entry with the second song; then the SPC.
    EXPECT_EQ((std::vector<long long>{0, 0, 1, 1}), Field(host, "play", "index"));
    std::vector<StandinEvent> procedures = EventsNamed(host, "procedures");
    ASSERT_EQ(1u, procedures.size());
    EXPECT_EQ(c.mainAtClose, procedures[0].Get("main"));
    EXPECT_EQ("own", procedures[0].Get("eq"));
    EXPECT_EQ("own", procedures[0].Get("pe"));
    if (std::string(c.option).empty()) continue;

    // What the subclasser saw of the host's commands, and what reached the host.
    std::vector<long long> seen;
    std::vector<long long> reached;
    bool installed = false;
    size_t removedAt = 0;
    for (size_t i = 0; i < host.size(); ++i) {
      const StandinEvent& e = host[i];
      if (e.name == "subclasser" && e.Get("installed") == "yes") installed = true;
      if (e.name == "subclasser" && e.Get("removed") == "yes") removedAt = i;
      if (!installed || removedAt != 0) continue;
      if (e.name == "subclasser" && e.Get("saw") == "command") seen.push_back(e.Int("id"));
      if (e.name == "command" && e.Get("window") == "main") reached.push_back(e.Int("id"));
    }
    ASSERT_TRUE(installed);
    ASSERT_NE(0u, removedAt);
    if (std::string(c.option) == "--subclasser=1:unload") {
      // It is in front of the module, so it sees the next command the module turns into
      // a play command, and everything after the SPC file's Play removed the hooks.
      EXPECT_EQ((std::vector<long long>{40048, 40045, 40045, 40047, 40045}), seen);
      EXPECT_EQ((std::vector<long long>{40045, 40045, 40047, 40045}), reached);
      // Quit and FreeLibrary came first; the message after its removal was answered.
      ASSERT_LT(removedAt + 1, host.size());
      EXPECT_EQ(1u, CountEvents(std::vector<StandinEvent>(host.begin(), host.begin() + removedAt),
                                "free"));
      EXPECT_EQ("user", host[removedAt + 1].name);
      EXPECT_EQ(104, host[removedAt + 1].Int("lparam"));
    } else {
      EXPECT_EQ((std::vector<long long>{40048, 40045}), seen);
    }
  }
}

// Closing the host while an NSF song plays, by its close message or its exit command
// from any of its windows: the hooks let the host's own procedure have the message once,
// with the host's procedures back in place, and the host closes as it would without them.
TEST_F(PlaybackHostTest, TheHostClosesWhileAnNsfSongPlaysWithItsHooksGone) {
  struct Case {
    const char* what;
    const char* step;
    const char* event;  // the line of the host's own procedure for the message
  };
  const Case cases[] = {
      {"close message", "post main 0x10 7 9", "close"},
      {"exit command", "command 40001", "command"},
      {"exit command on the playlist", "command 40001 pe", "command"},
      {"exit through the equaliser's system menu", "post eq 0x112 40001 0", "syscommand"},
  };
  play_ = std::make_unique<E2ePlayDirectory>(AllFormats(60000), "e2e_nsf_close");
  ASSERT_TRUE(play_->Ready());
  std::string nsf = play_->Write("three.nsf", Nsf(3, 1));
  std::string spc = play_->Write("tagged.spc", Spc());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Once the driver plays the song. A host that did not close would leave the last
    // wait to run out.
    StandinHostRun run = Run(std::string("--script=\"waitfor start; waitfor setinfo; ") +
                                 c.step + "; waitfor start 30000\"",
                             {nsf, spc});
    SCOPED_TRACE(run.output);
    EXPECT_EQ(0, run.exitCode);
    const std::vector<StandinEvent>& host = run.events;
    EXPECT_EQ(0u, CountEvents(host, "timeout"));
    EXPECT_EQ(1u, CountEvents(host, "close"));
    EXPECT_EQ((std::vector<long long>{0}), Field(host, "play", "index"));
    size_t reached = host.size();
    size_t closed = host.size();
    size_t exits = 0;
    for (size_t i = 0; i < host.size(); ++i) {
      const StandinEvent& e = host[i];
      if (e.name == c.event && (e.name == "close" || e.Int("id") == 40001)) {
        ++exits;
        reached = i;
      }
      if (e.name == "close" && closed == host.size()) closed = i;
    }
    EXPECT_EQ(1u, exits) << "the host's own procedure has the message once";
    EXPECT_LE(reached, closed);
    std::vector<StandinEvent> procedures = EventsNamed(host, "procedures");
    ASSERT_EQ(1u, procedures.size());
    EXPECT_EQ("own", procedures[0].Get("main"));
    EXPECT_EQ("own", procedures[0].Get("eq"));
    EXPECT_EQ("own", procedures[0].Get("pe"));
    EXPECT_EQ(1u, CountEvents(host, "quit"));
    EXPECT_EQ(1u, CountEvents(host, "free"));
  }
  std::vector<StandinEvent> songs = DriverSongs(play_->DriverLog());
  ASSERT_EQ(4u, songs.size()) << "one NSF song each time, the first";
  for (const StandinEvent& song : songs) {
    EXPECT_EQ(0, song.Int("y"));
    EXPECT_EQ(nsf, song.Get("path"));
  }
}

// What the host does that starts another entry, or the same one again, takes the hooks
// off before the host acts; a next command after it moves in the playlist, not in the
// NSF file. A double click restarts the NSF entry at the song it is at, hooked again.
TEST_F(PlaybackHostTest, HostActionsThatLeaveTheNsfFileTakeTheHooksOff) {
  struct Case {
    const char* what;
    const char* step;
    std::vector<long long> played;  // the host's Play calls, by entry
    std::vector<long long> songs;   // the driver's NSF songs (-1: the SPC file)
  };
  const Case cases[] = {
      {"double click in the playlist", "dblclick", {0, 0, 0, 0}, {0, 1, 1, 2}},
      {"file handed over by copy data", "copydata main 100 C:\\other.mdx", {0, 0, 1},
       {0, 1, -1}},
      {"copy data of another kind", "copydata main 101 text", {0, 0, 0}, {0, 1, 2}},
      {"playlist position set", "send main 0x400 0 121", {0, 0, 1}, {0, 1, -1}},
      {"is-playing query", "query", {0, 0, 0}, {0, 1, 2}},
  };
  play_ = std::make_unique<E2ePlayDirectory>(AllFormats(60000), "e2e_nsf_leave");
  ASSERT_TRUE(play_->Ready());
  std::string nsf = play_->Write("three.nsf", Nsf(3, 1));
  std::string spc = play_->Write("tagged.spc", Spc());
  size_t songsBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A double click plays, so the next waits for that start too.
    std::string settle =
        std::string(c.step) == "dblclick" ? "waitfor start; waitfor setinfo; " : "";
    StandinHostRun run = Run(std::string("--script=\"waitfor start; waitfor setinfo; next; "
                                         "waitfor start; waitfor setinfo; ") +
                                 c.step + "; " + settle + "next; waitfor start; waitfor setinfo\"",
                             {nsf, spc});
    SCOPED_TRACE(run.output);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(0u, CountEvents(run.events, "timeout"));
    EXPECT_EQ(c.played, Field(run.events, "play", "index"));
    std::vector<StandinEvent> log = play_->DriverLog();
    std::vector<StandinEvent> songs = DriverSongs(log);
    ASSERT_EQ(songsBefore + c.songs.size(), songs.size());
    std::vector<long long> y;
    for (size_t i = songsBefore; i < songs.size(); ++i) y.push_back(songs[i].Int("y"));
    EXPECT_EQ(c.songs, y);
    songsBefore = songs.size();
  }
}

// The INI's driver setting replaced, the rest of the INI as it stands.
bool SetDriverSetting(const E2ePlayDirectory& play, const std::string& setting) {
  Bytes ini;
  if (!ReadFileBytes(play.File("IN_Orvela.ini"), &ini)) return false;
  std::string text(ini.begin(), ini.end());
  size_t start = text.find("MDXDRVPath=");
  if (start == std::string::npos) return false;
  size_t end = text.find("\r\n", start);
  text.replace(start, end - start, "MDXDRVPath=" + setting);
  WriteFileBytes(play.File("IN_Orvela.ini"), Bytes(text.begin(), text.end()));
  return true;
}

// A driver that cannot be started is the user's to mend: the host is told once per
// attempt, with the program and where to set it, and no song counts as ended. A program
// that is missing is found out by Play itself, which stops the host; one the system
// refuses, or one that never gets ready, ends the playback without an end notice.
TEST_F(PlaybackHostTest, ADriverThatCannotBeStartedIsToldOnceAndNoSongEnds) {
  struct Case {
    const char* what;
    std::string program;      // below the play directory; "" for the stand-in driver
    const char* driverFault;  // the stand-in's, for the stand-in driver
    const char* script;       // "" plays the playlist through
    const char* says;         // part of the message
    bool playAnswersZero;
    size_t attempts;          // Plays by the user, each told once
  };
  const Case cases[] = {
      {"missing program", "no driver\\mdxdrv.exe", "", "", "was not found", false, 1},
      {"a program the system refuses", "not a program.exe", "", "waitfor messagebox 30000; stop",
       "could not be started", true, 1},
      {"a driver that never gets ready", "", "--fault=noarea:60000",
       "waitfor messagebox 30000; stop", "did not get ready", true, 1},
      // The second attempt finds the driver of the first still starting, and waits for
      // it as long again.
      {"a driver that never gets ready, played again", "", "--fault=noarea:60000",
       "waitfor messagebox 30000; stop; play; waitfor messagebox 30000; stop",
       "did not get ready", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play_ = std::make_unique<E2ePlayDirectory>(AllFormats(60000), "e2e_nodriver");
    ASSERT_TRUE(play_->Ready());
    std::string program = c.program.empty() ? "" : play_->File(c.program);
    if (!c.program.empty()) {
      if (c.playAnswersZero) WriteFileBytes(program, BytesOf("plain text, no program"));
      ASSERT_TRUE(SetDriverSetting(*play_, program + " /A2"));
    }
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", c.driverFault);
    std::string first = play_->Write("first.mdx", MdxFile("First\r\n", "", MdxBody(2000, 1)));
    std::string second = play_->Write("second.mdx", MdxFile("Second\r\n", "", MdxBody(2000, 2)));
    std::string nsf = play_->Write("three.nsf", Nsf(3, 1));
    StandinHostRun run =
        Run(*c.script ? std::string("--script=\"") + c.script + "\"" : "", {first, second, nsf});
    SetEnvironmentVariableA("STANDIN_DRIVER_OPTIONS", nullptr);
    SCOPED_TRACE(run.output);
    const std::vector<StandinEvent>& host = run.events;
    std::vector<StandinEvent> boxes = EventsNamed(host, "messagebox");
    ASSERT_EQ(c.attempts, boxes.size()) << "one message for each attempt";
    for (const StandinEvent& box : boxes) {
      std::string text = box.Get("text");
      EXPECT_NE(std::string::npos, text.find(c.says)) << text;
      EXPECT_NE(std::string::npos, text.find("MDXDRVPath")) << text;
      EXPECT_NE(std::string::npos, text.find(play_->File("IN_Orvela.ini"))) << text;
      if (!c.program.empty()) {
        EXPECT_NE(std::string::npos, text.find(program)) << "the program is named: " << text;
      }
    }
    std::vector<StandinEvent> plays = EventsNamed(host, "play");
    ASSERT_EQ(c.attempts, plays.size()) << "the host stopped at the first entry";
    for (const StandinEvent& play : plays) {
      EXPECT_EQ(0, play.Int("index")) << "the first entry, each time";
    }
    if (c.playAnswersZero) {
      for (const StandinEvent& play : plays) EXPECT_EQ(0, play.Int("result"));
    } else {
      EXPECT_NE(0, plays[0].Int("result"));
      EXPECT_NE(-1, plays[0].Int("result"));
      EXPECT_TRUE(play_->DriverLog().empty()) << "nothing was started";
    }
    EXPECT_EQ(0u, CountEvents(host, "end")) << "no song counts as ended";
    if (!WaitForDriverMutex(false, 8000)) {
      ADD_FAILURE() << "the driver that never got ready outlived the host";
      EndDriversOfLog(play_->LogPath());
    }
  }
}

}  // namespace
}  // namespace orvela::test

// The whole program's scratch files go to a directory of its own.
static ::testing::Environment* const kFreshTemp =
    ::testing::AddGlobalTestEnvironment(new orvela::test::FreshTempEnvironment);
