// A folder given to the stand-in host (--dir, what `make play DIR=...` passes) becomes
// playlist entries as the real host adds a folder: every file below it, recursively,
// whose extension is one of the module's file types (the fake module offers FAKE;FK and
// SNG), in name order whatever the case; a folder with none ends the run.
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

constexpr long kNothingInFolder = 6;

class StandinHostFolderTest : public ::testing::Test {
 protected:
  // Empty files and folders below the test's directory; a name ending in a backslash
  // is a folder. Parents come before their children.
  void Make(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (name.back() == '\\') {
        dir_.Directory(name.substr(0, name.size() - 1));
      } else {
        ASSERT_TRUE(WriteWholeFile(dir_ / name, "")) << name;
      }
    }
  }

  std::vector<std::string> EntryPaths(const StandinHostRun& run) const {
    std::vector<std::string> paths;
    for (const StandinEvent& e : EventsNamed(run.events, "entry")) {
      std::string path = e.Get("path");
      paths.push_back(path.compare(0, dir_.Path().size(), dir_.Path()) == 0
                          ? path.substr(dir_.Path().size())
                          : path);
    }
    return paths;
  }

  TempFolder dir_{"standins_folder"};
};

TEST_F(StandinHostFolderTest, TakesTheOfferedFilesOfEveryFolderBelowInNameOrder) {
  Make({"songs\\", "songs\\b_100.fake", "songs\\A_100.FK", "songs\\c.txt", "songs\\a.fake.bak",
        "songs\\noext", "songs\\fake", "songs\\empty\\", "songs\\sub\\", "songs\\sub\\x_100.sng",
        "songs\\sub\\deeper\\", "songs\\sub\\deeper\\y_100.fake", "songs\\sub\\readme.md",
        "songs\\Sub2\\", "songs\\Sub2\\z_100.FAKE", "first_100.fake"});
  // Files given by name come first, then the folder's.
  StandinHostRun run = RunHostWithFakeModule(
      "--no-autoplay " + Quoted("--dir=" + dir_.Path() + "songs"), {dir_ / "first_100.fake"});
  SCOPED_TRACE(run.output);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(EntryPaths(run), (std::vector<std::string>{
                                 "first_100.fake",
                                 "songs\\A_100.FK",
                                 "songs\\b_100.fake",
                                 "songs\\sub\\deeper\\y_100.fake",
                                 "songs\\sub\\x_100.sng",
                                 "songs\\Sub2\\z_100.FAKE",
                             }));
}

// Under code page 932 a character's second byte may be an ASCII letter's byte (0x61 to
// 0x7A): it is part of that character, not a letter to fold. Folded, the full-width B
// (0x82 0x61) went before the full-width A (0x82 0x60) and the katakana "di" (0x83 0x61)
// before "i" (0x83 0x43).
TEST_F(StandinHostFolderTest, JapaneseNamesKeepTheirOrder) {
  ASSERT_EQ(932u, GetACP()) << "this case needs code page 932";
  const std::string fullWidthA = "\x82\x60", fullWidthB = "\x82\x61";
  const std::string kanaI = "\x83\x43", kanaDi = "\x83\x61";
  Make({"songs\\", "songs\\" + kanaDi + "_100.fake", "songs\\" + fullWidthB + "_100.fake",
        "songs\\B_100.fake", "songs\\" + kanaI + "_100.fake", "songs\\a_100.fake",
        "songs\\" + fullWidthA + "_100.fake"});
  StandinHostRun run =
      RunHostWithFakeModule("--no-autoplay " + Quoted("--dir=" + dir_.Path() + "songs"), {});
  SCOPED_TRACE(run.output);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(EntryPaths(run), (std::vector<std::string>{
                                 "songs\\a_100.fake",
                                 "songs\\B_100.fake",
                                 "songs\\" + fullWidthA + "_100.fake",
                                 "songs\\" + fullWidthB + "_100.fake",
                                 "songs\\" + kanaI + "_100.fake",
                                 "songs\\" + kanaDi + "_100.fake",
                             }));
}

// A folder named with a last character whose second byte is 0x5C (ソ, 表) has no
// separator at its end: its files are read, not those beside it whose names begin so.
TEST_F(StandinHostFolderTest, AFolderEndingInATrailByte0x5CIsReadWhole) {
  ASSERT_EQ(932u, GetACP()) << "this case needs code page 932";
  const std::string so = "\x83\x5C", hyou = "\x95\x5C";
  for (const std::string& last : {so, hyou}) {
    SCOPED_TRACE(last);
    const std::string folder = "jis" + last;
    // Through the ANSI entry, so that the name is the code page's.
    ASSERT_TRUE(CreateDirectoryA((dir_ / folder).c_str(), nullptr));
    Make({folder + "\\x_100.fake", folder + "x_100.fake"});
    // Unquoted, so that no quote follows the 0x5C (the path has no blank).
    StandinHostRun run =
        RunHostWithFakeModule("--no-autoplay --dir=" + dir_.Path() + folder, {});
    SCOPED_TRACE(run.output);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(EntryPaths(run), (std::vector<std::string>{folder + "\\x_100.fake"}));
  }
}

// Runs a program of the system (not a Windows one) in folder, as Wine runs it for a
// Windows program, and waits, bounded, until the path at folder + name is there or gone
// as wanted. False when it cannot be run or that did not happen.
bool RunSystemTool(const char* program, std::string command, const std::string& folder,
                   const std::string& name, bool wantThere) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 500; ++i) {
    DWORD attributes = GetFileAttributesA((folder + name).c_str());
    bool there = attributes != INVALID_FILE_ATTRIBUTES;
    if (there == wantThere) return !there || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    Sleep(10);
  }
  return false;
}

// A symbolic link named relative to folder, made by the system's ln (Wine's own
// CreateSymbolicLink makes nothing).
bool MakeUnixLink(const std::string& folder, const std::string& target, const std::string& name) {
  return RunSystemTool("Z:\\bin\\ln", "ln -s " + target + " " + name, folder, name, true);
}

void RemoveUnixLink(const std::string& folder, const std::string& name) {
  RunSystemTool("Z:\\bin\\rm", "rm -f " + name, folder, name, false);
}

// A collection on Linux may hold a link back up; each of its files stays one entry
// (before, a link to its own folder was followed 32 deep and listed every file 33 times,
// and two such links made the scan endless). A link to another folder is still followed.
TEST_F(StandinHostFolderTest, AFolderLinkedIntoItselfIsReadOnce) {
  Make({"songs\\", "songs\\a_100.fake", "songs\\sub\\", "songs\\sub\\b_100.fake", "other\\",
        "other\\c_100.fake"});
  const std::string songs = dir_.Path() + "songs\\";
  const std::string sub = songs + "sub\\";
  struct Link {
    std::string folder, target, name;
  };
  const std::vector<Link> links = {
      {songs, ".", "self"}, {sub, "..", "up"}, {sub, ".", "again"}, {songs, "../other", "more"}};
  for (const Link& link : links) {
    if (!MakeUnixLink(link.folder, link.target, link.name)) {
      for (const Link& made : links) RemoveUnixLink(made.folder, made.name);
      GTEST_SKIP() << "no symbolic link could be made here";
    }
  }
  StandinHostRun run = RunHostWithFakeModule("--no-autoplay " + Quoted("--dir=" + dir_.Path() + "songs"), {});
  for (const Link& link : links) RemoveUnixLink(link.folder, link.name);
  SCOPED_TRACE(run.output);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(EntryPaths(run), (std::vector<std::string>{"songs\\a_100.fake",
                                                       "songs\\more\\c_100.fake",
                                                       "songs\\sub\\b_100.fake"}));
}

TEST_F(StandinHostFolderTest, AFolderEndingInASeparatorReadsTheSame) {
  Make({"songs\\", "songs\\a_100.fake", "songs\\sub\\", "songs\\sub\\b_100.sng"});
  // A backslash before the closing quote is doubled, or it would escape the quote.
  StandinHostRun run =
      RunHostWithFakeModule("--no-autoplay " + Quoted("--dir=" + dir_.Path() + "songs\\\\"), {});
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(EntryPaths(run), (std::vector<std::string>{"songs\\a_100.fake", "songs\\sub\\b_100.sng"}));
}

TEST_F(StandinHostFolderTest, AFolderWithNothingToPlayEndsTheRunWithoutPlaying) {
  struct FolderCase {
    const char* what;
    std::vector<std::string> make;
    std::string folder;
    std::string error;  // what the error line's text begins with
  };
  const std::vector<FolderCase> cases = {
      {"an empty folder", {"empty\\"}, "empty", "no file in "},
      {"only other types, below too",
       {"other\\", "other\\c.txt", "other\\song.fake.bak", "other\\sub\\", "other\\sub\\x.mdx"},
       "other", "no file in "},
      {"a folder that is not there", {}, "missing", "cannot read the folder "},
      {"a file, not a folder", {"plain_100.fake"}, "plain_100.fake", "cannot read the folder "},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.make);
    StandinHostRun run = RunHostWithFakeModule(Quoted("--dir=" + (dir_ / c.folder)),
                                               {dir_ / "named_100.fake"});
    SCOPED_TRACE(run.output);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, kNothingInFolder);
    std::vector<StandinEvent> errors = EventsNamed(run.events, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Get("text").compare(0, c.error.size(), c.error), 0) << errors[0].Get("text");
    EXPECT_EQ(CountEvents(run.events, "entry"), 0u);
    EXPECT_EQ(CountEvents(run.events, "play"), 0u);
    EXPECT_EQ(CountEvents(run.events, "free"), 1u);  // the module is let go of as ever
  }
}

TEST_F(StandinHostFolderTest, TheErrorNamesTheTypesTheModuleOffers) {
  Make({"empty\\"});
  StandinHostRun run = RunHostWithFakeModule("--human " + Quoted("--dir=" + (dir_ / "empty")), {});
  EXPECT_EQ(run.exitCode, kNothingInFolder);
  EXPECT_NE(run.output.find("is of a type the module offers (FAKE FK SNG)"), std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace orvela::test
