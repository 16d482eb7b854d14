// The stand-in host's human view, as `make play` shows it: the module's Shift-JIS titles
// converted for a UTF-8 terminal (and left as they are for any other), and the summary
// line the playlist ends with. The event lines of the machine mode stay as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fake_module_host.h"
#include "support/fixture_files.h"
#include "support/win32/standin_events.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// The two byte forms of one title. shiftJis is written into the song file and is expected back in
// the event lines; utf8 is expected on the screen of a UTF-8 terminal.
struct TitleCase {
  const char* what;
  std::string shiftJis;
  std::string utf8;
};

// Titles of the kinds real MDX songs carry.
const std::vector<TitleCase> kTitles = {
    {"full-width letters", "\x82\x61\x82\x6E\x82\x6C", u8"ＢＯＭ"},
    // 0x5C, the ASCII backslash, as the second byte of a character.
    {"a trail byte 0x5C", "\x95\x5C\x8E\xA6\x83\x5C", u8"表示ソ"},
    {"half-width katakana", "\xB1\xB2\xB3", u8"ｱｲｳ"},
    {"ASCII around kanji", "Stage 1 \x81\x75\x90\x58\x81\x76 end", u8"Stage 1 「森」 end"},
    {"plain ASCII", "Plain title", "Plain title"},
};

// Both helpers keep the order of kTitles, so a test can compare result i with kTitles[i] once it
// has checked that the counts agree.
class StandinHostViewTest : public ::testing::Test {
 protected:
  // One song file per title, holding the title (the fake module's title for it).
  std::vector<std::string> TitleSongs() {
    std::vector<std::string> paths;
    for (size_t i = 0; i < kTitles.size(); ++i) {
      // The index keeps the names apart and in table order: title0_100.fake, title1_100.fake and
      // so on.
      std::string path = dir_ / ("title" + std::to_string(i) + "_100.fake");
      // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. A
      // failed write is reported and the path is still added.
      EXPECT_TRUE(WriteWholeFile(path, kTitles[i].shiftJis));
      paths.push_back(path);
    }
    return paths;
  }

  // The title shown on the "[i/n] TITLE  (m:ss)" line of each entry, in order.
  static std::vector<std::string> ShownTitles(const StandinHostRun& run) {
    std::vector<std::string> titles;
    for (const std::string& line : ScreenLines(run.output)) {
      // The human output holds other lines too, such as the closing summary, and only those that
      // begin with a bracket can be entries.
      if (line.empty() || line[0] != '[') continue;
      // The first "] " ends the counter and the last "  (" starts the length, so a title may hold
      // either sequence itself. In "[2/5] Note  (0:01)" open is 4 and close is 10, which gives the
      // 4 characters from position 6, "Note".
      size_t open = line.find("] ");
      size_t close = line.rfind("  (");
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      titles.push_back(line.substr(open + 2, close - open - 2));
    }
    return titles;
  }

  TempFolder dir_{"standins_view"};
};

TEST_F(StandinHostViewTest, ShiftJisTitlesReachAUtf8TerminalAsUtf8) {
  StandinHostRun run = RunHostWithFakeModule("--human --terminal-locale=ja_JP.UTF-8", TitleSongs());
  SCOPED_TRACE(run.output);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> shown = ShownTitles(run);
  // Fatal, since the loop below indexes shown by the positions of kTitles.
  ASSERT_EQ(shown.size(), kTitles.size());
  for (size_t i = 0; i < kTitles.size(); ++i) EXPECT_EQ(shown[i], kTitles[i].utf8) << kTitles[i].what;
}

TEST_F(StandinHostViewTest, OnlyAUtf8LocaleConvertsTheTitles) {
  struct LocaleCase {
    const char* option;
    bool utf8;
  };
  // The charset after the dot decides, in either spelling and with or without an @ modifier. The
  // language does not: ja_JP with eucJP or SJIS keeps the module's bytes. An empty value and a
  // missing option count as not UTF-8.
  const std::vector<LocaleCase> cases = {
      {"--terminal-locale=C.UTF-8", true},
      {"--terminal-locale=en_US.utf8", true},
      {"--terminal-locale=de_DE.UTF-8@euro", true},
      {"--terminal-locale=ja_JP.eucJP", false},
      {"--terminal-locale=ja_JP.SJIS", false},
      {"--terminal-locale=C", false},
      {"--terminal-locale=", false},
      {"", false},  // no locale given
  };
  // This title's two forms differ, so a wrong choice shows either way; the plain ASCII title would
  // pass in both cases.
  const TitleCase& title = kTitles[1];
  std::string path = dir_ / "one_100.fake";
  ASSERT_TRUE(WriteWholeFile(path, title.shiftJis));
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.option);
    StandinHostRun run = RunHostWithFakeModule(std::string("--human ") + c.option, {path});
    SCOPED_TRACE(run.output);
    std::vector<std::string> shown = ShownTitles(run);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.utf8 ? title.utf8 : title.shiftJis);
  }
}

// Runs without --human but with a locale that would convert the titles in the human view, so a
// conversion leaking into the event lines would show here.
TEST_F(StandinHostViewTest, EventLinesKeepTheModulesBytesWhateverTheTerminal) {
  StandinHostRun run = RunHostWithFakeModule("--terminal-locale=C.UTF-8", TitleSongs());
  SCOPED_TRACE(run.output);
  std::vector<StandinEvent> entries = EventsNamed(run.events, "entry");
  std::vector<StandinEvent> started = EventsNamed(run.events, "started");
  // One entry and one started event for each song, in playlist order; the loop relies on both
  // counts.
  ASSERT_EQ(entries.size(), kTitles.size());
  ASSERT_EQ(started.size(), kTitles.size());
  for (size_t i = 0; i < kTitles.size(); ++i) {
    EXPECT_EQ(entries[i].Get("title"), kTitles[i].shiftJis) << kTitles[i].what;
    EXPECT_EQ(started[i].Get("title"), kTitles[i].shiftJis) << kTitles[i].what;
  }
}

// None of these files is created on disk. The names alone set the outcome: _100 and _60000 count
// as played, _refused as answered with -1, and _silent as ended at once.
TEST_F(StandinHostViewTest, ThePlaylistEndsWithWhatWasPlayedAndWhatTheModuleRefused) {
  struct SummaryCase {
    const char* what;
    std::vector<std::string> songs;
    std::string script;
    std::string summary;
  };
  // The parts of a summary add up to the number of files given. In the last case a_60000 is
  // played, b_refused refused, c.txt not offered and d_100 not reached: 1 + 1 + 1 + 1 = 4.
  const std::vector<SummaryCase> cases = {
      {"all played", {"a_100.fake", "b_100.fake"}, "",
       "Played 2 of 2 files; none refused by the module."},
      {"refusals of both kinds",
       {"a_100.fake", "b_refused.fake", "c_silent.fake", "d_100.fake", "e_silent.fake"}, "",
       "Played 2 of 5 files; 3 refused by the module (Play answered -1: 1; ended at once, "
       "never reported playing: 2)."},
      {"the last one refused", {"a_100.fake", "z_refused.fake"}, "",
       "Played 1 of 2 files; 1 refused by the module (Play answered -1: 1)."},
      {"one file that never played", {"a_silent.fake"}, "",
       "Played 0 of 1 file; 1 refused by the module (ended at once, never reported playing: 1)."},
      {"closed before the end", {"a_60000.fake", "b_100.fake"},
       "--script=\"waitfor setinfo; close\"",
       "Played 1 of 2 files; none refused by the module; 1 not reached."},
      {"files of no type the module offers", {"a_100.fake", "readme.txt", "notes", "b_100.sng"}, "",
       "Played 2 of 4 files; none refused by the module; 2 of no file type the module offers."},
      {"nothing the module offers", {"readme.txt"}, "",
       "Played 0 of 1 file; none refused by the module; 1 of no file type the module offers."},
      {"refused, not offered and not reached",
       {"a_60000.fake", "b_refused.fake", "c.txt", "d_100.fake"},
       "--script=\"waitfor setinfo; next; next; close\"",
       "Played 1 of 4 files; 1 refused by the module (Play answered -1: 1); "
       "1 of no file type the module offers; 1 not reached."},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> paths;
    for (const std::string& song : c.songs) paths.push_back(dir_ / song);
    // The script is a further command line option, quoted within the string because it contains
    // spaces; an empty one adds nothing.
    StandinHostRun run = RunHostWithFakeModule("--human " + c.script, paths);
    SCOPED_TRACE(run.output);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> lines = ScreenLines(run.output);
    // Calling back() on an empty vector is undefined, so a run without output has to stop here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.summary);
  }
}

TEST_F(StandinHostViewTest, TheMachineModePrintsEventLinesOnly) {
  // One song that plays and one of each refusal, so that the lines printed for failures must parse
  // as events too.
  StandinHostRun run = RunHostWithFakeModule(
      "--terminal-locale=C.UTF-8",
      {dir_ / "a_100.fake", dir_ / "b_refused.fake", dir_ / "c_silent.fake"});
  SCOPED_TRACE(run.output);
  ASSERT_TRUE(run.finished);
  std::vector<std::string> lines = ScreenLines(run.output);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // Only the parser's verdict matters here; the parsed event is dropped.
    StandinEvent event;
    EXPECT_TRUE(ParseStandinEvent(line, &event)) << line;
  }
  // The exit event comes last, so no playlist summary follows it in this mode.
  EXPECT_EQ(lines.back(), "exit code=0");
}

}  // namespace
}  // namespace orvela::test
