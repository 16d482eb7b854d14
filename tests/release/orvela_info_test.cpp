// orvela-info on fixture files of every format: in-process for the table of cases, and
// the real program (natively, or under Wine from a Windows test) for what only its
// main adds: the exit status, byte-for-byte standard output and --version.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "orvela_info.h"
#include "platform/platform.h"
#include "profile_reader.h"
#include "report_text.h"
#include "settings/configuration.h"
#include "release/program_run.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdc_builder.h"
#include "support/mdx_song_generator.h"
#include "support/prepare_fixtures.h"
#include "support/settings_reader.h"
#ifdef _WIN32
#include "host/host_test_files.h"
#include "support/win32/wide_files.h"
#endif

namespace orvela::test {
namespace {

struct ToolRun {
  // Stays -1 if the tool was never called because an output file could not be opened.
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

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Every JSON line the tool printed goes into the file ORVELA_JSON_LINES names, where a
// JSON parser checks them after this program (check-json-lines).
void KeepJson(const std::string& lines) {
  static std::ofstream kept = [] {
    const char* path = std::getenv("ORVELA_JSON_LINES");
    return path ? std::ofstream(path, std::ios::binary | std::ios::trunc) : std::ofstream();
  }();
  if (kept.is_open()) kept << lines << std::flush;
}

bool HasJsonOption(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--json") return true;
  }
  return false;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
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
  std::string last = "";  // the last column
};

// An MDX file naming a bank.
InfoBytes MdxFileNaming(const std::string& title, const std::string& bank) {
  InfoBytes b(title.begin(), title.end());
  b.push_back(0x1A);
  b.insert(b.end(), bank.begin(), bank.end());
  for (uint8_t byte : {0x00, 0x00, 0x02, 0xF1, 0x00}) b.push_back(byte);
  return b;
}

InfoBytes MdcNaming(const std::string& bank) {
  MdcSong song;
  song.hasTitle = true;
  song.title = BytesOf("MDC banked\r\n");
  song.hasPdxName = true;
  song.pdxName = bank;
  Bytes file = MdcFile(song);
  return InfoBytes(file.begin(), file.end());
}

std::vector<InfoCase> EveryFormat() {
  return {
      {"mdx title line", "song.mdx", MdxTitleFile("Song title\r\n"), "Song title", 300000, "5:00"},
      {"mdx Shift-JIS title as its bytes", "sjis.mdx", MdxTitleFile(kSongSjis + "\r\n"),
       kSongSjis, 300000, "5:00"},
      {"mdc title", "song.mdc", MdcTitleFile(std::string("MDC song\r\n")), "MDC song", 300000,
       "5:00"},
      // A start song of 3 and a song left current by an earlier playback change nothing.
      {"nsf first song", "game.nsf", NsfHeader("Game", 5, 3), "Game (1/5)", 300000, "5:00",
       "songs=5"},
      {"nsf of sixty songs", "sixty.nsf", NsfHeader("", 60, 1), " (1/60)", 300000, "5:00",
       "songs=60"},
      {"mdx naming a bank nowhere to be found", "banked.mdx",
       MdxFileNaming("Banked\r\n", "nowhere"), "Banked", 300000, "5:00", "pdx=nowhere missing"},
      {"mdc naming a bank nowhere to be found", "banked.mdc", MdcNaming("nowhere"), "MDC banked",
       300000, "5:00", "pdx=nowhere missing"},
      // An MDX song named .spc has no SPC signature: the defaults, not its header bytes.
      {"mdx named .spc", "misnamed.spc", MdxTitleFile("Title\r\nmore"), std::nullopt, 300000,
       "5:00"},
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
    // As the program's main sets it: native names are UTF-8, matched as Windows
    // matches them.
    SetLeadByteCodePage(0);
    SetFileNamesIgnoreCase(true);
    CurrentSongNumber = 4;
    scratch_ = folder_.Path();
  }
  void TearDown() override {
    CurrentSongNumber = 1;
    SetFileNamesIgnoreCase(false);
  }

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
    if (HasJsonOption(args)) KeepJson(run.out);
    return run;
  }

  ProgramRun RunProgram(const std::vector<std::string>& args) {
    ProgramRun program = RunBuiltProgram("orvela-info", args, scratch_);
    if (HasJsonOption(args)) KeepJson(program.out);
    return program;
  }

  static std::string Read(const std::string& path) {
    Bytes bytes;
    ReadFileBytes(path, &bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  // The fixtures of EveryFormat, written; their paths in the table's order.
  std::vector<std::string> WriteEveryFormat() {
    std::vector<std::string> paths;
    // The file names in the table must stay distinct, as a second row with the same name would
    // overwrite the first one's file.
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
                  paths[i] + "\t" + c.last,
              lines[i])
        << c.name;
  }
}

TEST_F(OrvelaInfoTest, Utf8ConvertsTitlesFromShiftJisAndDefaultTitlesFromThePathsEncoding) {
#ifdef _WIN32
  // The file name below is spelt in code page 932; the English run has names of its own.
  if (GetACP() != 932) GTEST_SKIP() << "ANSI code page " << GetACP();
#endif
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
    ASSERT_EQ(5u, fields.size()) << c.name << ": " << run.out;
    EXPECT_EQ(title, fields[2]) << c.name;
    EXPECT_EQ(pathUtf8, fields[3]) << c.name;
    EXPECT_EQ("\n", fields[4]) << c.name;
  }
}

TEST_F(OrvelaInfoTest, Utf8GoesOnBehindABytePairThatIsNoCharacter) {
  // 0x85 0x40 is a lead and trail byte pair the code page leaves unassigned.
  std::string path = Write("bad.mdx", MdxTitleFile("A\x85\x40 B\r\n"));
  ToolRun run = Run({"--utf8", path});
  std::string title = Lines(run.out).at(0);
  // Cuts out the third field: first everything up to the second tab goes, then everything from the
  // next one on.
  title = title.substr(title.find('\t', title.find('\t') + 1) + 1);
  title = title.substr(0, title.find('\t'));
  EXPECT_EQ("A", title.substr(0, 1));
  EXPECT_EQ(" B", title.substr(title.size() - 2));
  // "A" and " B" make three bytes, so more than three means the pair left something behind. What
  // stands there is not fixed by this test.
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
    std::string rest;  // pdx, pdx_found and songs
  };
  const std::string none = "\"pdx\":null,\"pdx_found\":null,\"songs\":null";
  const JsonCase cases[] = {
      {"Shift-JIS title", "sjis.mdx", MdxTitleFile(kSongSjis + "\r\n"), kSongUtf8,
       "835c8393834f", 300000, none},
      {"quote, backslash and tab escaped", "marks.mdx", MdxTitleFile("a\"b\\c\td\r\n"),
       "a\\\"b\\\\c\\u0009d", "6122625c630964", 300000, none},
      {"spc with a length", "tune.spc", SpcFile("S", "G", "12\0"), "G [ S ]",
       "47205b2053205d", 12000, none},
      {"nsf first song with the song count", "game.nsf", NsfHeader("Game", 5, 3), "Game (1/5)",
       "47616d652028312f3529", 300000, "\"pdx\":null,\"pdx_found\":null,\"songs\":5"},
      {"mdx naming a missing bank in Shift-JIS", "named.mdx",
       MdxFileNaming("T\r\n", kSongSjis), "T", "54", 300000,
       "\"pdx\":\"" + kSongUtf8 + "\",\"pdx_found\":false,\"songs\":null"},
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
    EXPECT_EQ("{\"path\":\"" + jsonPath + "\",\"path_hex\":\"" + Hex(path) + "\",\"title\":\"" +
                  c.title + "\",\"title_hex\":\"" + c.titleHex +
                  "\",\"length_ms\":" + std::to_string(c.lengthMs) + "," + c.rest + "}\n",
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
  EXPECT_EQ("5:00\t300000\t(" + missing + ")\t" + missing + "\t", lines[0]);
  EXPECT_EQ("0:12\t12000\tG [ S ]\t" + good + "\t", lines[1]);
  EXPECT_EQ("5:00\t300000\t(" + directory + ")\t" + directory + "\t", lines[2]);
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
  EXPECT_EQ("5:00\t300000\tGenerated song 7\t" + path + "\tpdx=bank missing\n", run.out);
}

TEST_F(OrvelaInfoTest, UsageErrorsGoToMessagesAndHelpToStandardOutput) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;  // the line before the usage; "" for --help
  } cases[] = {
      {{}, tools::kInfoUsage, "no file given"},
      {{"--utf8"}, tools::kInfoUsage, "no file given"},
      {{"--"}, tools::kInfoUsage, "no file given"},
      {{"--bogus", "a.mdx"}, tools::kInfoUsage, "unknown option --bogus"},
      {{"-x", "a.mdx"}, tools::kInfoUsage, "unknown option -x"},
      {{"--utf8", "--json", "a.mdx"}, tools::kInfoUsage, "--utf8 and --json exclude each other"},
      {{"--loops", "100", "a.mdx"}, tools::kInfoUsage, "--loops takes 0 to 99"},
      {{"--loops=-1", "a.mdx"}, tools::kInfoUsage, "--loops takes 0 to 99"},
      {{"--loops", "2x", "a.mdx"}, tools::kInfoUsage, "--loops takes 0 to 99"},
      {{"--fade", "600001", "a.mdx"}, tools::kInfoUsage, "--fade takes 0 to 600000"},
      {{"--fade", "", "a.mdx"}, tools::kInfoUsage, "--fade takes 0 to 600000"},
      {{"a.mdx", "--loops"}, tools::kInfoUsage, "--loops needs a value"},
      {{"--json=1", "a.mdx"}, tools::kInfoUsage, "--json takes no value"},
      {{"--help"}, tools::kInfoAllRead, ""},
      {{"-h"}, tools::kInfoAllRead, ""},
      {{"--utf8", "-h", "a.mdx"}, tools::kInfoAllRead, ""},
  };
  for (const auto& c : cases) {
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    ToolRun run = Run(c.args);
    EXPECT_EQ(c.status, run.status) << shown;
    bool help = std::string(c.said).empty();
    const std::string& usage = help ? run.out : run.err;
    EXPECT_EQ("", help ? run.err : run.out) << shown;
    std::string start = help ? "" : "orvela-info: " + std::string(c.said) + "\n";
    EXPECT_EQ(0u, usage.find(start + "usage: orvela-info ")) << shown << ": " << usage;
    for (const char* option : {"--utf8", "--json", "--loops N", "--fade MS", "--ini FILE",
                               "--help", "-h", "--version", "--"}) {
      EXPECT_NE(std::string::npos, usage.find(option)) << shown << ": " << option;
    }
  }
  // After "--" a name that looks like an option is a file.
  ToolRun run = Run({"--", "--json"});
  EXPECT_EQ(tools::kInfoSomeUnreadable, run.status);
  EXPECT_EQ("5:00\t300000\t(--json)\t--json\t\n", run.out);
  // An INI file that cannot be read stops before any file is described: a missing one,
  // and a folder of that name (which opens natively, and only its reads fail).
  std::string spc = Write("a.spc", SpcFile("S", "G", "12\0"));
  std::string folderIni = folder_.Directory("folder.ini");
  folderIni.pop_back();
  for (const std::string& ini : {scratch_ + "missing.ini", folderIni}) {
    run = Run({"--ini", ini, spc});
    EXPECT_EQ(tools::kInfoUsage, run.status) << ini;
    EXPECT_EQ("", run.out) << ini;
    EXPECT_EQ("orvela-info: " + ini + ": cannot be read\n", run.err);
  }
}

TEST_F(OrvelaInfoTest, TheProgramPrintsWhatTheModuleSaysByteForByte) {
  std::vector<std::string> paths = WriteEveryFormat();
  const std::vector<std::string> modes[] = {
      {}, {"--utf8"}, {"--json"}, {"--loops", "2"}, {"--json", "--loops=1", "--fade", "4000"}};
  for (const auto& mode : modes) {
    std::vector<std::string> args = mode;
    args.insert(args.end(), paths.begin(), paths.end());
    ToolRun expected = Run(args);
    ProgramRun program = RunProgram(args);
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

TEST_F(OrvelaInfoTest, ControlBytesAreEscapedSoThatEachFileIsOneLine) {
  struct EscapeCase {
    const char* name;
    std::string fileName;
    InfoBytes bytes;
    std::vector<std::string> mode;
    std::string title;  // the title column as printed
  };
  // 0x95 0x5C is one character whose trail byte is a backslash; 0x83 before 0x01 is a
  // lead byte without a trail byte.
  const EscapeCase cases[] = {
      {"CR LF inside an SPC field", "crlf.spc", SpcFile("a\r\nb", "", "10\0"), {},
       "[ a\\x0D\\x0Ab ]"},
      {"tab, 0x01, DEL and ESC in an MDX title", "marks.mdx",
       MdxTitleFile("A\tB\x01" "C\x7F\x1B" "D\r\n"), {}, "A\\x09B\\x01C\\x7F\\x1BD"},
      {"a trail byte 0x5C stays part of its character", "trail.spc",
       SpcFile("\x95\x5C\x83\x01", "", "10\0"), {}, "[ \x95\x5C\x83\\x01 ]"},
      {"the same in UTF-8", "trail.spc", SpcFile("\x95\x5C\x83\x01", "", "10\0"), {"--utf8"},
       "[ \xE8\xA1\xA8\xEF\xBF\xBD\\x01 ]"},
      {"0x1A and ESC in a GYMX title", "ctl.gym",
       GymxFile("S\x1A", "G\x1B", GymStream(60), GymxSongData::Stored), {"--utf8"},
       "G\\x1B [ S\\x1A ]"},
  };
  for (const EscapeCase& c : cases) {
    std::string path = Write(c.fileName, c.bytes);
    std::vector<std::string> args = c.mode;
    args.push_back(path);
    ToolRun run = Run(args);
    ASSERT_EQ(1u, Lines(run.out).size()) << c.name << ": " << run.out;
    std::vector<std::string> fields = Fields(Lines(run.out)[0]);
    ASSERT_EQ(5u, fields.size()) << c.name << ": " << run.out;
    EXPECT_EQ(c.title, fields[2]) << c.name;
  }
#ifndef _WIN32
  // Natively a file name may hold a line feed too.
  std::string path = Write("new\nline.xyz", InfoBytes{1});
  std::string shown = scratch_ + "new\\x0Aline.xyz";
  for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--utf8"}}) {
    std::vector<std::string> args = mode;
    args.push_back(path);
    ToolRun run = Run(args);
    EXPECT_EQ("5:00\t300000\t(" + shown + ")\t" + shown + "\t\n", run.out);
    EXPECT_EQ(tools::kInfoAllRead, run.status);
    EXPECT_EQ("", run.err);
  }
#endif
}

#ifndef _WIN32
TEST_F(OrvelaInfoTest, JsonIsUtf8AlsoForAPathWhoseBytesAreNot) {
  struct PathCase {
    const char* name;
    std::string fileName;  // bytes
    std::string jsonName;  // as JSON holds it
  };
  const PathCase cases[] = {
      {"byte 0xE9 of another code page", "ab\xE9.mdx", "ab\xEF\xBF\xBD.mdx"},
      {"code page 932 bytes", "\x83\x5C\x83\x93.mdx", "\xE3\x82\xBD\xE3\x83\xB3.mdx"},
      {"a lead byte at the end of the stem", "x\x83.mdx", "x\xEF\xBF\xBD.mdx"},
      {"UTF-8 stays", "\xE3\x82\xBD.mdx", "\xE3\x82\xBD.mdx"},
  };
  for (const PathCase& c : cases) {
    std::string path = Write(c.fileName, MdxTitleFile("T\r\n"));
    ToolRun run = Run({"--json", path});
    EXPECT_EQ(tools::kInfoAllRead, run.status) << c.name;
    EXPECT_EQ("{\"path\":\"" + scratch_ + c.jsonName + "\",\"path_hex\":\"" + Hex(path) +
                  "\",\"title\":\"T\",\"title_hex\":\"54\",\"length_ms\":300000,\"pdx\":null,"
                  "\"pdx_found\":null,\"songs\":null}\n",
              run.out)
        << c.name;
    // The text form prints the bytes as they are; --utf8 as JSON has them.
    EXPECT_EQ("5:00\t300000\tT\t" + path + "\t\n", Run({path}).out) << c.name;
    EXPECT_EQ("5:00\t300000\tT\t" + scratch_ + c.jsonName + "\t\n", Run({"--utf8", path}).out)
        << c.name;
  }
  // The default title is the path, and so in UTF-8 as the path is.
  std::string path = Write("d\xE9.xyz", InfoBytes{1});
  ToolRun run = Run({"--json", path});
  EXPECT_NE(std::string::npos,
            run.out.find("\"title\":\"(" + scratch_ + "d\xEF\xBF\xBD.xyz)\",\"title_hex\":\"" +
                         Hex("(" + path + ")") + "\""))
      << run.out;
}
#endif

// Where the module's own search looks: the song's folder, the PDXPath_n folders of the
// INI file, the current folder.
TEST_F(OrvelaInfoTest, BanksAreFoundWhereThePlaybackFindsThem) {
  std::string songs = folder_.Directory("songs");
  std::string banks = folder_.Directory("banks");
  std::string later = folder_.Directory("later");
  std::string elsewhere = folder_.Directory("elsewhere");
  std::string mdx = songs + "song.mdx";
  WriteFileBytes(mdx, MdxFileNaming("Song\r\n", "bank"));
  std::string mdc = songs + "song.mdc";
  WriteFileBytes(mdc, MdcNaming("bank"));
  std::string beside = songs + "beside.mdx";
  WriteFileBytes(beside, MdxFileNaming("Beside\r\n", "near"));
  WriteFileBytes(songs + "near.PDX", BytesOf("bank"));  // the name with ".PDX" appended
  WriteFileBytes(banks + "bank.PDX", BytesOf("bank"));
  WriteFileBytes(later + "bank", BytesOf("bank"));       // the name as the song gives it
  // Names that differ from the song's only in case, as collections hold them: Windows,
  // where the player runs, matches them.
  std::string cased = songs + "cased.mdx";
  WriteFileBytes(cased, MdxFileNaming("Cased\r\n", "cased"));
  WriteFileBytes(songs + "CASED.PDX", BytesOf("bank"));
  std::string lower = songs + "lower.mdx";
  WriteFileBytes(lower, MdxFileNaming("Lower\r\n", "LOWER.PDX"));
  WriteFileBytes(songs + "lower.pdx", BytesOf("bank"));

  std::string ini = scratch_ + "banks.ini";
  std::string iniLater = scratch_ + "later.ini";
  std::string iniNone = scratch_ + "none.ini";
  WriteFileBytes(ini, BytesOf("[MDXDRV]\r\nPDXPath_0=" + banks + "\r\n"));
  // Key numbers need not start at 0, names are taken whatever their case.
  WriteFileBytes(iniLater, BytesOf("[mdxdrv]\r\npdxpath_5 = " + later + "\r\n"));
  WriteFileBytes(iniNone, BytesOf("[MDXDRV]\r\nPDXPath_0=" + elsewhere + "\r\n"));
  // A folder as users write it, without its separator.
  std::string iniBare = scratch_ + "bare.ini";
  WriteFileBytes(iniBare, BytesOf("[MDXDRV]\r\nPDXPath_0=" + banks.substr(0, banks.size() - 1) +
                                  "\r\n"));

  const struct {
    const char* name;
    std::vector<std::string> args;  // before the file
    std::string file;
    const char* cwd;  // the folder the tool runs in ("" = as it is)
    std::string last;
  } cases[] = {
      {"beside the song", {}, beside, "", "pdx=near found"},
      {"beside the song, named in capitals", {}, cased, "", "pdx=cased found"},
      {"beside the song, named in small letters", {}, lower, "", "pdx=LOWER.PDX found"},
      {"in no folder the search knows", {}, mdx, "", "pdx=bank missing"},
      {"in PDXPath_0", {"--ini", ini}, mdx, "", "pdx=bank found"},
      {"an MDC song's bank in PDXPath_0", {"--ini", ini}, mdc, "", "pdx=bank found"},
      {"in PDXPath_5, by its bare name", {"--ini", iniLater}, mdx, "", "pdx=bank found"},
      {"in PDXPath_0 written without its separator", {"--ini", iniBare}, mdx, "",
       "pdx=bank found"},
      {"not in the INI file's folder", {"--ini", iniNone}, mdx, "", "pdx=bank missing"},
      {"in the current folder", {}, mdx, "banks", "pdx=bank found"},
      {"an MDC song's bank in the current folder", {}, mdc, "later", "pdx=bank found"},
  };
  std::filesystem::path start = std::filesystem::current_path();
  for (const auto& c : cases) {
    std::string cwd = c.cwd;
    if (!cwd.empty()) std::filesystem::current_path(folder_ / cwd);
    std::vector<std::string> args = c.args;
    args.push_back(c.file);
    ToolRun run = Run(args);
    std::filesystem::current_path(start);
    EXPECT_EQ(tools::kInfoAllRead, run.status) << c.name << ": " << run.err;
    std::vector<std::string> fields = Fields(Lines(run.out).at(0));
    ASSERT_EQ(5u, fields.size()) << c.name;
    EXPECT_EQ(c.last, fields[4]) << c.name;
    // JSON says the same.
    args.insert(args.begin(), "--json");
    if (!cwd.empty()) std::filesystem::current_path(folder_ / cwd);
    run = Run(args);
    std::filesystem::current_path(start);
    bool found = c.last.find(" found") != std::string::npos;
    std::string bank = c.last.substr(4, c.last.find(' ') - 4);
    EXPECT_NE(std::string::npos,
              run.out.find("\"pdx\":\"" + bank + "\",\"pdx_found\":" + (found ? "true" : "false")))
        << c.name << ": " << run.out;
  }
  // The program itself matches names so.
  ProgramRun program = RunProgram({cased});
  EXPECT_EQ("5:00\t300000\tCased\t" + cased + "\tpdx=cased found\n", program.out) << program.err;
  // A song that names no bank has no last column, and null in JSON.
  std::string plain = Write("plain.mdx", MdxTitleFile("Plain\r\n"));
  EXPECT_EQ("5:00\t300000\tPlain\t" + plain + "\t\n", Run({plain}).out);
}

// The lengths with loops and fade: the tool's answer is the module's own with the same
// settings.
TEST_F(OrvelaInfoTest, LoopsFadeAndIniGiveTheLengthsTheModuleGivesWithThoseSettings) {
  Bytes generated = GenerateMdxSong(7);
  std::string mdx = Write("looped.mdx", InfoBytes(generated.begin(), generated.end()));
  Bytes looping = LoopingMdcSong();
  std::string mdc = Write("looping.mdc", InfoBytes(looping.begin(), looping.end()));
  std::string spc = Write("tune.spc", SpcFile("S", "G", "12\0"));
  std::string ini = scratch_ + "lengths.ini";
  WriteFileBytes(ini, BytesOf("[MDXDRV]\r\nSongLoops=3\r\nSongFadeMs=2000\r\n"));
  // Read as the system's profile reader reads it: section and key in any case, blanks
  // around them, quotes around the value, a commented line and a second key of the
  // same name that do not count, another section's keys that do not either.
  std::string quirky = scratch_ + "quirky.ini";
  WriteFileBytes(quirky, BytesOf("; IN_Orvela\r\n[Other]\r\nSongFadeMs=9000\r\n"
                                 "  [mdxdrv]  \r\n;SongLoops=9\r\n  songloops =  \"2\"  \r\n"
                                 "SongLoops=7\r\nSONGFADEMS\t=\t'1500'\r\n"));
  // An inline ';' is part of the value, which is then no number: no fade.
  std::string inline_ = scratch_ + "inline.ini";
  WriteFileBytes(inline_, BytesOf("[MDXDRV]\nSongLoops=1\nSongFadeMs=1500 ; the fade\n"));
  const struct {
    const char* name;
    std::vector<std::string> args;
    Settings settings;  // the same settings for the module
  } cases[] = {
      {"no option: no INI file", {}, {}},
      {"two loops", {"--loops", "2"}, {{"SongLoops", "2"}}},
      {"one loop and a fade", {"--loops", "1", "--fade", "5000"},
       {{"SongLoops", "1"}, {"SongFadeMs", "5000"}}},
      {"a fade alone", {"--fade=5000"}, {{"SongFadeMs", "5000"}}},
      {"loops 0 keeps 5:00", {"--loops", "0", "--fade", "5000"},
       {{"SongLoops", "0"}, {"SongFadeMs", "5000"}}},
      {"the INI file's keys", {"--ini", ini}, {{"SongLoops", "3"}, {"SongFadeMs", "2000"}}},
      {"--loops wins over the INI file", {"--ini", ini, "--loops", "1"},
       {{"SongLoops", "1"}, {"SongFadeMs", "2000"}}},
      {"--fade wins over the INI file", {"--fade", "0", "--ini", ini},
       {{"SongLoops", "3"}, {"SongFadeMs", "0"}}},
      {"an INI file as the profile reader reads it", {"--ini", quirky},
       {{"SongLoops", "2"}, {"SongFadeMs", "1500"}}},
      {"an inline comment", {"--ini", inline_}, {{"SongLoops", "1"}, {"SongFadeMs", "1500 ; the fade"}}},
  };
  for (const auto& c : cases) {
    Configuration configuration = ConfigurationFrom(c.settings);
    std::vector<int> expected;
    for (const std::string& path : {mdx, mdc, spc}) {
      int length = 0;
      GetFileInfo(configuration.songLengths, path.c_str(), nullptr, &length);
      expected.push_back(length);
    }
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {mdx, mdc, spc});
    ToolRun run = Run(args);
    EXPECT_EQ(tools::kInfoAllRead, run.status) << c.name << ": " << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(3u, lines.size()) << c.name;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(std::to_string(expected[i]), Fields(lines[i]).at(1)) << c.name << " " << i;
      EXPECT_EQ(tools::MinutesAndSeconds(expected[i]), Fields(lines[i]).at(0)) << c.name << " " << i;
    }
    auto loops = c.settings.find("SongLoops");
    bool timed = loops != c.settings.end() && loops->second != "0";
    EXPECT_EQ(timed, expected[0] != kDefaultLengthMs) << c.name;
    EXPECT_EQ(timed, expected[1] != kDefaultLengthMs) << c.name;
    EXPECT_EQ(12000, expected[2]) << c.name;
  }
}

// ASCII text as a UTF-16 file with its byte order mark.
std::string Utf16LeText(const std::string& ascii) {
  std::string text = "\xFF\xFE";
  for (char c : ascii) {
    text += c;
    text += '\0';
  }
  return text;
}

TEST(ProfileReader, AnswersAsTheSystemsProfileReader) {
  struct ProfileCase {
    const char* name;
    std::string text;
    const char* key;
    unsigned size;
    std::string value;
  };
  // 表 as the profile reader hands it on from a file in a Unicode encoding: in the
  // system's encoding (the ANSI code page's default character where it has none).
#ifdef _WIN32
  char hyoBytes[8];
  int hyoSize = WideCharToMultiByte(CP_ACP, 0, L"\u8868", 1, hyoBytes, sizeof hyoBytes, nullptr,
                                    nullptr);
  const std::string hyo(hyoBytes, hyoSize > 0 ? static_cast<size_t>(hyoSize) : 0);
#else
  const std::string hyo = "\xE8\xA1\xA8";
#endif
  const ProfileCase cases[] = {
      {"plain", "[MDXDRV]\r\nKey=Value\r\n", "Key", 64, "Value"},
      {"section and key in any case", "[mdxdrv]\r\nkEy=v\r\n", "KEY", 64, "v"},
      {"blanks around the section's name inside its brackets", "[ \tMDXDRV \x1A]\r\nKey=v\r\n",
       "Key", 64, "v"},
      {"a blank inside the section's name stays", "[MDX DRV]\r\nKey=v\r\n", "Key", 64, "dflt"},
      {"blanks around everything", "  [MDXDRV]  \r\n \t Key  =   spaced value \t \r\n", "Key",
       64, "spaced value"},
      {"the first of two keys", "[MDXDRV]\r\nKey=first\r\nKey=second\r\n", "Key", 64, "first"},
      {"double quotes", "[MDXDRV]\r\nKey=\"quoted value\"\r\n", "Key", 64, "quoted value"},
      {"single quotes", "[MDXDRV]\r\nKey='q'\r\n", "Key", 64, "q"},
      {"a lone quote stays", "[MDXDRV]\r\nKey=\"half\r\n", "Key", 64, "\"half"},
      {"quotes of two kinds stay", "[MDXDRV]\r\nKey=\"mixed'\r\n", "Key", 64, "\"mixed'"},
      {"a commented line", "[MDXDRV]\r\n;Key=commented\r\nKey=real\r\n", "Key", 64, "real"},
      {"an inline ';' is part of the value", "[MDXDRV]\r\nKey=v ; note\r\n", "Key", 64,
       "v ; note"},
      {"a line without '='", "[MDXDRV]\r\nKey\r\n", "Key", 64, "dflt"},
      {"an empty value", "[MDXDRV]\r\nKey=\r\n", "Key", 64, ""},
      {"a missing key", "[MDXDRV]\r\nOther=1\r\n", "Key", 64, "dflt"},
      {"another section", "[Other]\r\nKey=x\r\n[MDXDRV]\r\n", "Key", 64, "dflt"},
      {"before every section", "Key=x\r\n[MDXDRV]\r\n", "Key", 64, "dflt"},
      {"a value cut to the buffer", "[MDXDRV]\r\nKey=abcdefghij\r\n", "Key", 5, "abcd"},
      {"the default cut too", "[MDXDRV]\r\n", "Key", 3, "df"},
      {"'=' inside the value", "[MDXDRV]\r\nKey=a=b\r\n", "Key", 64, "a=b"},
      {"LF line ends", "[MDXDRV]\nA=1\nKey=lf\n", "Key", 64, "lf"},
      {"no line end at the end", "[MDXDRV]\r\nKey=last", "Key", 64, "last"},
      {"Shift-JIS bytes as they are", "[MDXDRV]\r\nKey=C:\\\x95\x5C\\\r\n", "Key", 64,
       "C:\\\x95\x5C\\"},
      // Notepad's "Unicode": UTF-16, little-endian, behind its byte order mark.
      {"a UTF-16 file", Utf16LeText("[mdxdrv]\r\n  Key = \"wide\"\r\n"), "Key", 64, "wide"},
      {"a UTF-16 file's value cut to the buffer", Utf16LeText("[MDXDRV]\r\nKey=abcdefghij"),
       "Key", 5, "abcd"},
      {"a UTF-8 file behind its byte order mark", "\xEF\xBB\xBF[MDXDRV]\r\nKey=\xE8\xA1\xA8\r\n",
       "Key", 64, hyo},
      {"UTF-8 bytes without the mark are the code page's", "[MDXDRV]\r\nKey=\xE8\xA1\xA8\r\n",
       "Key", 64, "\xE8\xA1\xA8"},
  };
  TempFolder folder{"profile"};
  int n = 0;
  for (const ProfileCase& c : cases) {
    tools::Profile profile = tools::ParseProfile(c.text);
    char buffer[64];
    std::memset(buffer, 'X', sizeof buffer);
    int got = tools::ReadProfileString(profile, "MDXDRV", c.key, "dflt", buffer, c.size);
    EXPECT_EQ(c.value, std::string(buffer)) << c.name;
    EXPECT_EQ(static_cast<int>(c.value.size()), got) << c.name;
#ifdef _WIN32
    // The system's own reader on the same file. Each case has a file of its own: the
    // reader may keep a file it has read.
    std::string path = folder / ("case" + std::to_string(n++) + ".ini");
    WriteFileBytes(path, BytesOf(c.text));
    char system[64];
    GetPrivateProfileStringA("MDXDRV", c.key, "dflt", system, c.size, path.c_str());
    EXPECT_EQ(std::string(system), std::string(buffer)) << c.name << " (the system's reader)";
#else
    (void)n;
#endif
  }
}

#ifdef _WIN32
std::wstring WideOf(const std::string& ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  return wide;
}

std::string JsonEscapedPath(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The module as the host loads it, from a copy of the built library with an INI file
// of the given text beside it: the lengths and titles it gives, to hold the tool to.
TEST_F(OrvelaInfoTest, TheRealLibraryGivesTheSameAnswersWithTheSameSettings) {
  Bytes generated = GenerateMdxSong(7);
  std::string mdx = Write("looped.mdx", InfoBytes(generated.begin(), generated.end()));
  Bytes looping = LoopingMdcSong();
  std::string mdc = Write("looping.mdc", InfoBytes(looping.begin(), looping.end()));
  std::string spc = Write("tune.spc", SpcFile("S", "G", "12\0"));
  std::string notSpc = Write("misnamed.spc", MdxTitleFile("Title\r\n"));
  const std::string quirky =
      "; IN_Orvela\r\n[Other]\r\nSongFadeMs=9000\r\n  [mdxdrv]  \r\n;SongLoops=9\r\n"
      "  songloops =  \"2\"  \r\nSongLoops=7\r\nSONGFADEMS\t=\t'1500'\r\n";
  const std::string threeLoops = "[MDXDRV]\r\nSongLoops=3\r\nSongFadeMs=2000\r\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string toolIni;     // "" = no --ini
    std::string libraryIni;  // the library's INI file
  } cases[] = {
      {"no INI file", {}, "", ""},
      {"two loops", {"--loops", "2"}, "", "[MDXDRV]\r\nSongLoops=2\r\n"},
      {"one loop and a fade", {"--loops", "1", "--fade", "5000"}, "",
       "[MDXDRV]\r\nSongLoops=1\r\nSongFadeMs=5000\r\n"},
      {"the same INI file", {}, threeLoops, threeLoops},
      {"an INI file read as the profile reader reads it", {}, quirky, quirky},
      {"a UTF-16 INI file", {}, Utf16LeText(quirky), Utf16LeText(quirky)},
      {"--loops over the INI file", {"--loops", "1"}, threeLoops,
       "[MDXDRV]\r\nSongLoops=1\r\nSongFadeMs=2000\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string stem = scratch_ + "library" + std::to_string(n++);
    if (!c.libraryIni.empty()) {
      ASSERT_TRUE(WriteWholeFile(stem + ".ini", c.libraryIni));
    }
    std::vector<std::string> args = c.args;
    if (!c.toolIni.empty()) {
      ASSERT_TRUE(WriteWholeFile(stem + "-tool.ini", c.toolIni));
      args.push_back("--ini");
      args.push_back(stem + "-tool.ini");
    }
    args.insert(args.end(), {mdx, mdc, spc, notSpc});
    ProgramRun program = RunProgram(args);
    ASSERT_TRUE(program.started);
    EXPECT_EQ(0, program.exitCode) << c.name << ": " << program.err;
    std::vector<std::string> lines = Lines(program.out);
    ASSERT_EQ(4u, lines.size()) << c.name << ": " << program.out;

    test::LoadedModule library(stem + ".dll");
    ASSERT_TRUE(library.loaded()) << c.name;
    InputModule* record = library.Record();
    ASSERT_NE(nullptr, record);
    const std::string files[] = {mdx, mdc, spc, notSpc};
    for (size_t i = 0; i < 4; ++i) {
      char title[kTitleSize] = "";
      int length = 0;
      record->GetFileInfo(files[i].c_str(), title, &length);
      std::vector<std::string> fields = Fields(lines[i]);
      EXPECT_EQ(std::to_string(length), fields.at(1)) << c.name << ": " << files[i];
      EXPECT_EQ(std::string(title), fields.at(2)) << c.name << ": " << files[i];
    }
  }
}

// Names in UTF-16 that the ANSI code page of the run cannot spell: Japanese ones in
// the English run, accented Latin ones in the Japanese run.
TEST_F(OrvelaInfoTest, NamesOutsideTheAnsiCodePageOpenFromTheUtf16CommandLine) {
  const std::wstring names[] = {L"\u30BD\u30F3\u30B0.mdx", L"\u00E9t\u00E9.mdx"};
  bool someOutside = false;
  for (const std::wstring& name : names) {
    std::wstring path = WideOf(scratch_) + name;
    ASSERT_TRUE(WriteWideFile(path, MdxTitleFile("Song title\r\n")));
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr,
                        &lossy);
    someOutside = someOutside || lossy;
    std::string utf8 = Utf8Of(path);
    ProgramRun run = RunBuiltProgramWide("orvela-info", L"--json \"" + path + L"\"", scratch_);
    KeepJson(run.out);
    EXPECT_EQ(0, run.exitCode) << utf8 << ": " << run.err;
    EXPECT_EQ(0u, run.out.find("{\"path\":\"" + JsonEscapedPath(utf8) + "\",\"path_hex\":\""))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find(",\"title\":\"Song title\",")) << run.out;
    run = RunBuiltProgramWide("orvela-info", L"--utf8 \"" + path + L"\"", scratch_);
    EXPECT_EQ("5:00\t300000\tSong title\t" + utf8 + "\t\n", run.out) << utf8;
    EXPECT_EQ("", run.err);
  }
  std::printf("ANSI code page %u: %s\n", GetACP(),
              someOutside ? "a name outside it was read" : "every name inside it");
}

// mdc2mdx with such names: the default output is named after the input's own name (not
// its short name), a named output is made under its own name, and neither is replaced.
TEST_F(OrvelaInfoTest, Mdc2MdxWritesOutputsNamedOutsideTheAnsiCodePage) {
  auto exists = [](const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  const std::wstring stems[] = {L"\u30BD\u30F3\u30B0", L"\u00E9t\u00E9"};
  for (const std::wstring& stem : stems) {
    std::wstring folder = WideOf(scratch_);
    std::wstring input = folder + stem + L".mdc";
    ASSERT_TRUE(WriteWideFile(input, LoopingMdcSong()));
    const struct {
      const char* name;
      std::wstring arguments;
      std::wstring output;
    } cases[] = {
        {"beside the input", L"\"" + input + L"\"", folder + stem + L".mdx"},
        {"named", L"\"" + input + L"\" \"" + folder + stem + L" named.mdx\"",
         folder + stem + L" named.mdx"},
    };
    for (const auto& c : cases) {
      std::string shown = Utf8Of(c.output);
      ProgramRun run = RunBuiltProgramWide("mdc2mdx", c.arguments, scratch_);
      EXPECT_EQ(0, run.exitCode) << c.name << " " << shown << ": " << run.err;
      EXPECT_EQ(1u, Lines(run.out).size()) << c.name << " " << shown << ": " << run.out;
      EXPECT_EQ(0u, run.out.find("wrote ")) << run.out;
      EXPECT_TRUE(exists(c.output)) << c.name << " " << shown;
      // A second run finds it and leaves it.
      run = RunBuiltProgramWide("mdc2mdx", c.arguments, scratch_);
      EXPECT_EQ(1, run.exitCode) << c.name << " " << shown;
      EXPECT_NE(std::string::npos, run.err.find(": exists already; --force replaces it"))
          << c.name << " " << shown << ": " << run.err;
    }
  }
  // Nothing was written under any other name (such as a short name).
  size_t written = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((WideOf(scratch_) + L"*.mdx").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do ++written;
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(4u, written);
}

TEST_F(OrvelaInfoTest, WildcardsAreExpandedAsCmdExeUsersExpect) {
  std::string glob = folder_.Directory("glob");
  for (const char* name : {"b.mdx", "a.mdx", "C.MDX", "x.spc"}) {
    WriteFileBytes(glob + name, MdxTitleFile(std::string(name) + "\r\n"));
  }
  folder_.Directory("glob\\d.mdx");  // a folder is no song
  std::wstring folder = WideOf(glob.substr(0, glob.size() - 1));  // without the separator
  // "folder"\*.mdx: the quotes end before the pattern, so the pattern is expanded.
  ProgramRun run = RunBuiltProgramWide("orvela-info", L"\"" + folder + L"\"\\*.mdx", scratch_);
  EXPECT_EQ(0, run.exitCode) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  const char* expected[] = {"a.mdx", "b.mdx", "C.MDX"};
  ASSERT_EQ(3u, lines.size()) << run.out;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ("5:00\t300000\t" + std::string(expected[i]) + "\t" + glob + expected[i] + "\t",
              lines[i]);
  }
  // A quoted pattern, and one that matches nothing, stay as they are.
  const std::wstring kept[] = {L"\"" + folder + L"\\*.mdx\"", L"\"" + folder + L"\"\\*.none"};
  for (const std::wstring& pattern : kept) {
    run = RunBuiltProgramWide("orvela-info", pattern, scratch_);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(1u, Lines(run.out).size()) << run.out;
    EXPECT_NE(std::string::npos, run.err.find(": cannot be read")) << run.err;
  }
  // mdc2mdx *.mdc: each beside its input.
  Bytes song = LoopingMdcSong();
  WriteFileBytes(glob + "one.mdc", song);
  WriteFileBytes(glob + "two.mdc", song);
  run = RunBuiltProgramWide("mdc2mdx", L"\"" + folder + L"\"\\*.mdc", scratch_);
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("wrote " + glob + "one.mdx\r\nwrote " + glob + "two.mdx\r\n", run.out);
  EXPECT_TRUE(FileExists(glob + "one.mdx"));
  EXPECT_TRUE(FileExists(glob + "two.mdx"));
  // A second run refuses to overwrite them.
  run = RunBuiltProgramWide("mdc2mdx", L"\"" + folder + L"\"\\*.mdc", scratch_);
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("mdc2mdx: " + glob + "one.mdx: exists already; --force replaces it\r\nmdc2mdx: " +
                glob + "two.mdx: exists already; --force replaces it\r\n",
            run.err);
}
#endif

TEST_F(OrvelaInfoTest, BothToolsPrintTheProjectVersion) {
#ifdef _WIN32
  const char* textLineEnd = "\r\n";  // mdc2mdx writes text streams
#else
  const char* textLineEnd = "\n";
#endif
  // --version among other arguments too, as --help: the usage lists it as an option.
  const struct {
    const char* tool;
    const char* lineEnd;
    std::vector<std::string> args;
  } cases[] = {
      {"orvela-info", "\n", {"--version"}},
      {"orvela-info", "\n", {"--version", "song.mdx"}},
      {"orvela-info", "\n", {"--json", "--loops", "2", "--version"}},
      {"mdc2mdx", textLineEnd, {"--version"}},
      {"mdc2mdx", textLineEnd, {"--force", "--version", "song.mdc"}},
  };
  for (const auto& c : cases) {
    ProgramRun program = RunBuiltProgram(c.tool, c.args, scratch_);
    ASSERT_TRUE(program.started) << c.tool;
    EXPECT_EQ(0, program.exitCode) << c.tool << " " << c.args.back();
    EXPECT_EQ(std::string(c.tool) + " " + ORVELA_VERSION + c.lineEnd, program.out);
    EXPECT_EQ("", program.err) << c.tool << " " << c.args.back();
  }
  // After "--", or as an option's value, it is a name.
  ProgramRun named = RunBuiltProgram("orvela-info", {"--", "--version"}, scratch_);
  EXPECT_EQ(1, named.exitCode);
  EXPECT_EQ("5:00\t300000\t(--version)\t--version\t\n", named.out);
  ProgramRun ini = RunBuiltProgram("orvela-info", {"--ini", "--version", "song.mdx"}, scratch_);
  EXPECT_EQ(2, ini.exitCode);
  EXPECT_EQ("orvela-info: --version: cannot be read\n", ini.err);
}

}  // namespace
}  // namespace orvela::test
