// orvela-info on fixture files of every format: in-process for the table of cases, and
// the real program (natively, or under Wine from a Windows test) for what only its
// main adds: the exit status, byte-for-byte standard output and --version.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "orvela_info.h"
#include "platform/platform.h"
#include "settings/configuration.h"
#include "release/program_run.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdx_song_generator.h"

namespace orvela::test {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file name in the system's own encoding: UTF-8 natively, the ANSI code page (932
// in these tests) on Windows.
#ifdef _WIN32
const std::string kKatakanaSo = "\x83\x5C";
#else
const std::string kKatakanaSo = "\xE3\x82\xBD";
#endif
const std::string kKatakanaSoUtf8 = "\xE3\x82\xBD";

// "ソング" in code page 932 and in UTF-8.
const std::string kSongSjis = "\x83\x5C\x83\x93\x83\x4F";
const std::string kSongUtf8 = "\xE3\x82\xBD\xE3\x83\xB3\xE3\x82\xB0";

struct InfoCase {
  const char* name;
  std::string fileName;
  InfoBytes bytes;
  std::optional<std::string> title;  // none: the parenthesised path
  int lengthMs;
  const char* minutes;
};

std::vector<InfoCase> EveryFormat() {
  return {
      {"mdx title line", "song.mdx", MdxTitleFile("Song title\r\n"), "Song title", 300000, "5:00"},
      {"mdx Shift-JIS title as its bytes", "sjis.mdx", MdxTitleFile(kSongSjis + "\r\n"),
       kSongSjis, 300000, "5:00"},
      {"mdc title", "song.mdc", MdcTitleFile(std::string("MDC song\r\n")), "MDC song", 300000,
       "5:00"},
      // A start song of 3 and a song left current by an earlier playback change nothing.
      {"nsf first song", "game.nsf", NsfHeader("Game", 5, 3), "Game (1/5)", 300000, "5:00"},
      {"spc game and song", "tune.spc", SpcFile("S", "G", "12\0"), "G [ S ]", 12000, "0:12"},
      {"spc of many minutes", "long.spc", SpcFile("Long", "", "999"), "[ Long ]", 999000,
       "16:39"},
      {"plain gym", "plain.gym", InfoBytes(120, 0), std::nullopt, 2000, "0:02"},
      {"gymx packed", "packed.gym",
       GymxFile("Song", "Game", GymStream(600), GymxSongData::Packed), "Game [ Song ]", 10000,
       "0:10"},
      {"unknown extension", "notes.xyz", InfoBytes{1, 2, 3}, std::nullopt, 300000, "5:00"},
  };
}

class OrvelaInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the program's main sets it: native names are UTF-8.
    SetLeadByteCodePage(0);
    CurrentSongNumber = 4;
    scratch_ = folder_.Path();
  }
  void TearDown() override { CurrentSongNumber = 1; }

  std::string Write(const std::string& name, const InfoBytes& bytes) {
    WriteFileBytes(scratch_ + name, bytes);
    return scratch_ + name;
  }

  ToolRun Run(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"orvela-info"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string outPath = scratch_ + "inprocess.out";
    std::string errPath = scratch_ + "inprocess.err";
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    std::FILE* err = std::fopen(errPath.c_str(), "wb");
    EXPECT_TRUE(out && err);
    ToolRun run;
    if (out && err) {
      run.status = tools::RunOrvelaInfo(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    run.out = Read(outPath);
    run.err = Read(errPath);
    return run;
  }

  static std::string Read(const std::string& path) {
    Bytes bytes;
    ReadFileBytes(path, &bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  // The fixtures of EveryFormat, written; their paths in the table's order.
  std::vector<std::string> WriteEveryFormat() {
    std::vector<std::string> paths;
    for (const InfoCase& c : EveryFormat()) paths.push_back(Write(c.fileName, c.bytes));
    return paths;
  }

  TempFolder folder_{"orvela_info"};
  std::string scratch_;  // the folder, ending in a separator
};

TEST_F(OrvelaInfoTest, EveryFormatGivesItsLengthTitleAndPathOnOneTabLine) {
  std::vector<std::string> paths = WriteEveryFormat();
  ToolRun run = Run(paths);
  EXPECT_EQ(tools::kInfoAllRead, run.status);
  EXPECT_EQ("", run.err);
  std::vector<std::string> lines = Lines(run.out);
  const std::vector<InfoCase> cases = EveryFormat();
  ASSERT_EQ(cases.size(), lines.size()) << run.out;
  for (size_t i = 0; i < cases.size(); ++i) {
    const InfoCase& c = cases[i];
    std::string title = c.title ? *c.title : "(" + paths[i] + ")";
    EXPECT_EQ(std::string(c.minutes) + "\t" + std::to_string(c.lengthMs) + "\t" + title + "\t" +
                  paths[i],
              lines[i])
        << c.name;
  }
}

TEST_F(OrvelaInfoTest, Utf8ConvertsTitlesFromShiftJisAndDefaultTitlesFromThePathsEncoding) {
  struct Utf8Case {
    const char* name;
    std::string fileName;
    InfoBytes bytes;
    std::string titleUtf8;  // "(path)" stands for the path in parentheses
  };
  const Utf8Case cases[] = {
      {"Shift-JIS title", "sjis.mdx", MdxTitleFile(kSongSjis + "\r\n"), kSongUtf8},
      {"ASCII title unchanged", "ascii.mdc", MdcTitleFile(std::string("Plain\r\n")), "Plain"},
      {"half-width katakana", "kana.spc", SpcFile("\xB1\xB2", "", "10\0"),
       "[ \xEF\xBD\xB1\xEF\xBD\xB2 ]"},
      {"non-ASCII path in the default title", kKatakanaSo + ".xyz", InfoBytes{0}, "(path)"},
  };
  for (const Utf8Case& c : cases) {
    std::string path = Write(c.fileName, c.bytes);
    std::string fileNameUtf8 = c.fileName == kKatakanaSo + ".xyz" ? kKatakanaSoUtf8 + ".xyz"
                                                                  : c.fileName;
    std::string pathUtf8 = scratch_ + fileNameUtf8;
    std::string title = c.titleUtf8 == "(path)" ? "(" + pathUtf8 + ")" : c.titleUtf8;
    ToolRun run = Run({"--utf8", path});
    EXPECT_EQ(tools::kInfoAllRead, run.status) << c.name;
    std::vector<std::string> fields;
    std::istringstream line(run.out);
    for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
    ASSERT_EQ(4u, fields.size()) << c.name << ": " << run.out;
    EXPECT_EQ(title, fields[2]) << c.name;
    EXPECT_EQ(pathUtf8 + "\n", fields[3]) << c.name;
  }
}

TEST_F(OrvelaInfoTest, Utf8GoesOnBehindABytePairThatIsNoCharacter) {
  // 0x85 0x40 is a lead and trail byte pair the code page leaves unassigned.
  std::string path = Write("bad.mdx", MdxTitleFile("A\x85\x40 B\r\n"));
  ToolRun run = Run({"--utf8", path});
  std::string title = Lines(run.out).at(0);
  title = title.substr(title.find('\t', title.find('\t') + 1) + 1);
  title = title.substr(0, title.find('\t'));
  EXPECT_EQ("A", title.substr(0, 1));
  EXPECT_EQ(" B", title.substr(title.size() - 2));
  EXPECT_GT(title.size(), 3u) << "something stands for the unassigned pair";
  EXPECT_EQ(std::string::npos, title.find('\x85'));
}

TEST_F(OrvelaInfoTest, JsonGivesTheTitleInUtf8AndItsBytesInHex) {
  struct JsonCase {
    const char* name;
    std::string fileName;
    InfoBytes bytes;
    std::string title;  // as JSON text, without the quotes
    std::string titleHex;
    int lengthMs;
  };
  const JsonCase cases[] = {
      {"Shift-JIS title", "sjis.mdx", MdxTitleFile(kSongSjis + "\r\n"), kSongUtf8,
       "835c8393834f", 300000},
      {"quote, backslash and tab escaped", "marks.mdx", MdxTitleFile("a\"b\\c\td\r\n"),
       "a\\\"b\\\\c\\u0009d", "6122625c630964", 300000},
      {"spc with a length", "tune.spc", SpcFile("S", "G", "12\0"), "G [ S ]",
       "47205b2053205d", 12000},
      {"nsf first song", "game.nsf", NsfHeader("Game", 5, 3), "Game (1/5)",
       "47616d652028312f3529", 300000},
  };
  for (const JsonCase& c : cases) {
    std::string path = Write(c.fileName, c.bytes);
    ToolRun run = Run({"--json", path});
    EXPECT_EQ(tools::kInfoAllRead, run.status) << c.name;
    // The fixture folder's path holds no character that JSON escapes on POSIX; on
    // Windows its backslashes are doubled.
    std::string jsonPath;
    for (char ch : path) {
      if (ch == '\\') jsonPath += '\\';
      jsonPath += ch;
    }
    EXPECT_EQ("{\"path\":\"" + jsonPath + "\",\"title\":\"" + c.title + "\",\"title_hex\":\"" +
                  c.titleHex + "\",\"length_ms\":" + std::to_string(c.lengthMs) + "}\n",
              run.out)
        << c.name;
  }
}

TEST_F(OrvelaInfoTest, AFileThatCannotBeOpenedGetsTheDefaultsANoteAndStatusOne) {
  std::string missing = scratch_ + "missing.spc";
  std::string directory = folder_.Directory("folder.mdx");
  directory.pop_back();  // the name as a user gives it, without a separator
  std::string good = Write("good.spc", SpcFile("S", "G", "12\0"));
  ToolRun run = Run({missing, good, directory});
  EXPECT_EQ(tools::kInfoSomeUnreadable, run.status);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(3u, lines.size()) << run.out;
  // What the host shows for such a file: the parenthesised path and five minutes.
  EXPECT_EQ("5:00\t300000\t(" + missing + ")\t" + missing, lines[0]);
  EXPECT_EQ("0:12\t12000\tG [ S ]\t" + good, lines[1]);
  EXPECT_EQ("5:00\t300000\t(" + directory + ")\t" + directory, lines[2]);
  EXPECT_EQ("orvela-info: " + missing + ": cannot be read\norvela-info: " + directory +
                ": cannot be read\n",
            run.err);
}

TEST_F(OrvelaInfoTest, SettingsAreThoseOfAModuleWithoutAnIniFile) {
  Bytes song = GenerateMdxSong(7);
  std::string path = Write("looped.mdx", InfoBytes(song.begin(), song.end()));
  // Configured for lengths, the module times this song ...
  int timed = 0;
  GetFileInfo(SongLengthSettings{2, 0}, path.c_str(), nullptr, &timed);
  ASSERT_NE(kDefaultLengthMs, timed);
  // ... but the tool describes it as a module with no INI file does.
  ToolRun run = Run({path});
  EXPECT_EQ("5:00\t300000\tGenerated song 7\t" + path + "\n", run.out);
}

TEST_F(OrvelaInfoTest, WithoutFilesOrWithAnUnknownOptionItPrintsItsUsage) {
  const std::vector<std::string> cases[] = {{}, {"--utf8"}, {"--bogus", "a.mdx"}, {"--"}};
  for (const auto& args : cases) {
    ToolRun run = Run(args);
    EXPECT_EQ(tools::kInfoUsage, run.status) << args.size();
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.rfind("usage: orvela-info", 0)) << run.err;
  }
  // After "--" a name that looks like an option is a file.
  ToolRun run = Run({"--", "--json"});
  EXPECT_EQ(tools::kInfoSomeUnreadable, run.status);
  EXPECT_EQ("5:00\t300000\t(--json)\t--json\n", run.out);
}

TEST_F(OrvelaInfoTest, TheProgramPrintsWhatTheModuleSaysByteForByte) {
  std::vector<std::string> paths = WriteEveryFormat();
  const std::vector<std::string> modes[] = {{}, {"--utf8"}, {"--json"}};
  for (const auto& mode : modes) {
    std::vector<std::string> args = mode;
    args.insert(args.end(), paths.begin(), paths.end());
    ToolRun expected = Run(args);
    ProgramRun program = RunBuiltProgram("orvela-info", args, scratch_);
    ASSERT_TRUE(program.started);
    EXPECT_EQ(0, program.exitCode);
    EXPECT_EQ(expected.out, program.out) << (mode.empty() ? "plain" : mode[0]);
    EXPECT_EQ("", program.err);
  }
  std::string missing = scratch_ + "missing.nsf";
  ProgramRun program = RunBuiltProgram("orvela-info", {paths[0], missing}, scratch_);
  EXPECT_EQ(1, program.exitCode);
  EXPECT_EQ(2u, Lines(program.out).size());
  EXPECT_EQ("orvela-info: " + missing + ": cannot be read\n", program.err);
  EXPECT_EQ(2, RunBuiltProgram("orvela-info", {}, scratch_).exitCode);
}

TEST_F(OrvelaInfoTest, BothToolsPrintTheProjectVersion) {
#ifdef _WIN32
  const char* textLineEnd = "\r\n";  // mdc2mdx writes text streams
#else
  const char* textLineEnd = "\n";
#endif
  const struct {
    const char* tool;
    const char* lineEnd;
  } cases[] = {{"orvela-info", "\n"}, {"mdc2mdx", textLineEnd}};
  for (const auto& c : cases) {
    ProgramRun program = RunBuiltProgram(c.tool, {"--version"}, scratch_);
    ASSERT_TRUE(program.started) << c.tool;
    EXPECT_EQ(0, program.exitCode) << c.tool;
    EXPECT_EQ(std::string(c.tool) + " " + ORVELA_VERSION + c.lineEnd, program.out);
  }
}

}  // namespace
}  // namespace orvela::test
