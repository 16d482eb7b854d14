/*
 * Checks titles and lengths reported for MDX, MDC, NSF, SPC and GYM songs against hand-built file
 * images. The table tests build rows of bytes with an expected title and length, and one shared
 * routine runs each row from disk and from memory, with computed lengths off and on. Other tests
 * call the entry points directly for absent outputs, missing paths, files that cannot be opened,
 * over-long paths, frame counting and the lock. The current song number, the last played path and
 * the lock are process-wide, so tests reset them before and after changing them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "info/file_info.h"
#include "info/info_parsers.h"
#include "nsf/nsf_song.h"
#include "platform/platform.h"
#include "settings/file_kind.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace orvela {
namespace {

using test::GymStream;
using test::GymxFile;
using test::GymxSongData;
using test::InfoBytes;
using test::TempFolder;
using test::MdcHeaderWithTitleOffset;
using test::MdcTitleFile;
using test::MdxTitleFile;
using test::NsfHeader;
using test::SpcFile;

// Copies by the string's size, so NUL bytes inside s survive, provided the caller built s with an
// explicit length as the "ended by NUL" row does.
InfoBytes Text(const std::string& s) { return InfoBytes(s.begin(), s.end()); }

// Takes its bytes by value, so the caller's image stays whole. A size beyond the end would
// lengthen the image with zeros instead of cutting it.
InfoBytes Cut(InfoBytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// An MDC header whose title lies at offset, the bytes between left zero.
InfoBytes MdcTitleAt(uint32_t offset, const std::string& title) {
  // The header must carry the same offset at which the title is then placed, so both come from one
  // argument.
  InfoBytes bytes = MdcHeaderWithTitleOffset(offset);
  // This pads only when offset is at least the header's size; a smaller offset would cut the
  // header off. With offset 4000 the title's first byte becomes byte 4000 of the file.
  bytes.resize(offset, 0);
  bytes.insert(bytes.end(), title.begin(), title.end());
  // 0x1A ends the title, so the expected text stops before it.
  bytes.push_back(0x1A);
  return bytes;
}

// The index must lie inside bytes, since operator[] does no range check. The change is made on a
// copy, which lets one good image serve for several damaged variants.
InfoBytes WithByte(InfoBytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// The default title holds the full path, which is known only once the file has been written to the
// temporary folder. Rows therefore carry an empty optional, and Check fills in the real text.
const std::optional<std::string> kDefaultTitle;  // the parenthesised path

// One row of a table. The extension in fileName selects the parser, so it matters as much as the
// bytes. An empty title stands for the parenthesised path, and lengthMs holds for computed lengths
// off; 300000 is what a file without a usable length gets.
struct DescribeCase {
  const char* name;
  const char* fileName;
  InfoBytes bytes;
  std::optional<std::string> title;
  int lengthMs;
};

// Nothing is shortened here, so this equals the real default only while the path and both
// parentheses fit the title buffer.
std::string PathTitle(const std::string& path) { return "(" + path + ")"; }

// The module's default: titles, and lengths only where the format holds one.
const SongLengthSettings kLengthsOff;
// Computed lengths on: X68000 songs are then read whole, and their titles come from
// that same read.
const SongLengthSettings kTwoLoops{2, 0};

// GoogleTest builds a new fixture object for each test, so file names need to differ only within
// one test.
class DescribeFileTest : public ::testing::Test {
 protected:
  // Code page 932 makes bytes such as 0x83 count as lead bytes, which the cutting of Shift-JIS
  // paths depends on. Song number 3 differs from the 1 that TearDown puts back, so an NSF title
  // that ignored the current song would not match.
  void SetUp() override {
    SetLeadByteCodePage(932);
    ResetFileInfo();
    CurrentSongNumber = 3;
  }
  // The song number and the last played path outlive the fixture, so they are put back for
  // whatever test runs next.
  void TearDown() override {
    CurrentSongNumber = 1;
    ResetFileInfo();
  }

  // Through the file, and through the parsers with the whole file in memory: the file
  // readers must hand the parsers every byte they need.
  void Check(const DescribeCase& c) {
    std::string path = folder_.Write(c.fileName, c.bytes);
    std::string expected = c.title ? *c.title : PathTitle(path);
    char title[kTitleSize];
    // With the buffer full of 'Z' and the length at -1, an output that was left unwritten or a
    // title without its terminating NUL shows up as a mismatch. Both are set again before the
    // second pass, so results of the first cannot stand in for it.
    std::memset(title, 'Z', sizeof title);
    int length = -1;
    GetFileInfo(kLengthsOff, path.c_str(), title, &length);
    EXPECT_EQ(expected, std::string(title)) << c.name;
    EXPECT_EQ(c.lengthMs, length) << c.name;

    std::memset(title, 'Z', sizeof title);
    length = -1;
    // The path still goes along with the bytes: its extension gives the kind, and its text becomes
    // the default title.
    DescribeImage(kLengthsOff, KindOfPath(path.c_str()), ByteView(c.bytes.data(), c.bytes.size()),
                  path.c_str(), title, &length);
    EXPECT_EQ(expected, std::string(title)) << c.name << ", in memory";
    EXPECT_EQ(c.lengthMs, length) << c.name << ", in memory";

    // Timed or not, a file shows the same title, from the file and in memory.
    std::memset(title, 'Z', sizeof title);
    // The length is received but not compared, because the row's lengthMs is the value for
    // computed lengths off.
    GetFileInfo(kTwoLoops, path.c_str(), title, &length);
    EXPECT_EQ(expected, std::string(title)) << c.name << ", timed";
    std::memset(title, 'Z', sizeof title);
    DescribeImage(kTwoLoops, KindOfPath(path.c_str()), ByteView(c.bytes.data(), c.bytes.size()),
                  path.c_str(), title, &length);
    EXPECT_EQ(expected, std::string(title)) << c.name << ", timed, in memory";
  }

  TempFolder folder_;
};

// CR and LF are dropped without ending the title, while NUL does end it; at most 128 bytes are
// taken, so 200 x's give 128. An MDC title is found through its header's offset, and a wrong
// magic, a 23-byte file, or an offset of 0 or past the end falls back to the path.
TEST_F(DescribeFileTest, MdxAndMdcTitlesAreTheTitleLine) {
  const DescribeCase cases[] = {
      {"mdx title line", "a.mdx", MdxTitleFile("Song title\r\n"), "Song title", 300000},
      {"mdx CR and LF are dropped", "b.mdx", MdxTitleFile("Title\r\nmore"), "Titlemore", 300000},
      {"mdx Shift-JIS passes", "c.mdx", MdxTitleFile("\x83\x5C\x83\x93\x83\x4F\r\n"),
       "\x83\x5C\x83\x93\x83\x4F", 300000},
      {"mdx ended by NUL", "d.mdx", Text(std::string("Name\0rest\x1A", 10)), "Name", 300000},
      {"mdx reads 128 bytes", "e.mdx", Text(std::string(200, 'x')), std::string(128, 'x'),
       300000},
      {"mdx empty file", "f.mdx", {}, kDefaultTitle, 300000},
      {"mdx without a title", "g.mdx", MdxTitleFile("\r\n"), kDefaultTitle, 300000},
      {"mdx extension in capitals", "H.MDX", MdxTitleFile("Loud\r\n"), "Loud", 300000},
      {"mdc title", "a.mdc", MdcTitleFile(std::string("MDC song\r\n")), "MDC song", 300000},
      {"mdc empty title", "b.mdc", MdcTitleFile(std::string("")), kDefaultTitle, 300000},
      {"mdc title offset 0 means none", "c.mdc", MdcTitleFile(std::nullopt), kDefaultTitle,
       300000},
      {"mdc title offset past the end", "d.mdc", MdcHeaderWithTitleOffset(5000), kDefaultTitle,
       300000},
      {"mdc wrong magic", "e.mdc", WithByte(MdcTitleFile(std::string("T")), 3, 0x1B),
       kDefaultTitle, 300000},
      {"mdc shorter than its header", "f.mdc", Cut(MdcTitleFile(std::string("T")), 23),
       kDefaultTitle, 300000},
      {"mdc title far behind the header", "g.mdc", MdcTitleAt(4000, "Far\r\n"), "Far", 300000},
      {"mdc title across the first read", "h.mdc", MdcTitleAt(500, std::string(40, 't')),
       std::string(40, 't'), 300000},
  };
  for (const auto& c : cases) Check(c);
}

// The number shown is the current song, not held to the count, so "(3/0)" is a valid result. An
// empty name keeps the leading blank and does not fall back to the path. The name starts at byte
// 14: a file cut to 18 bytes keeps four letters of "Gamename", and one cut to 7 still has the
// count at byte 6 but no name.
TEST_F(DescribeFileTest, NsfTitlesCarryTheCurrentSongAndTheSongCount) {
  const DescribeCase cases[] = {
      {"nsf name", "a.nsf", NsfHeader("Game", 5, 1), "Game (3/5)", 300000},
      {"nsf empty name at song 3 of 5", "b.nsf", NsfHeader("", 5, 1), " (3/5)", 300000},
      {"nsf name filling its field", "c.nsf", NsfHeader(std::string(32, 'N'), 12, 1),
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN (3/12)", 300000},
      {"nsf song count 0", "d.nsf", NsfHeader("X", 0, 0), "X (3/0)", 300000},
      {"nsf 255 songs", "e.nsf", NsfHeader("Y", 255, 0), "Y (3/255)", 300000},
      {"not an nsf file", "f.nsf", WithByte(NsfHeader("Game", 5, 1), 0, 'n'), kDefaultTitle,
       300000},
      // The magic is enough; bytes the file does not have count as 0.
      {"nsf ending behind the song count", "g.nsf", Cut(NsfHeader("Game", 5, 1), 7), " (3/5)",
       300000},
      {"nsf ending behind its magic", "g4.nsf", Cut(NsfHeader("Game", 5, 1), 4), " (3/0)", 300000},
      {"nsf shorter than its magic", "g3.nsf", Cut(NsfHeader("Game", 5, 1), 3), kDefaultTitle,
       300000},
      {"nsf cut inside the name", "h.nsf", Cut(NsfHeader("Gamename", 5, 1), 18), "Game (3/5)",
       300000},
  };
  for (const auto& c : cases) Check(c);
}

// Digits are taken by subtracting '0' with no upper test, so "1A" is 10 + (65 - 48) = 27 seconds.
// A character below '0', a high byte included, ends the number, and a result of 0 gives the
// default length. The split literals keep the hex escape from swallowing the digits behind it. The
// game field starts at 0x4E, so a cut at 0x52 leaves "Game".
TEST_F(DescribeFileTest, SpcTitlesAndLengthsComeFromTheTextTag) {
  const DescribeCase cases[] = {
      {"game and song", "a.spc", SpcFile("S", "G", "12\0"), "G [ S ]", 12000},
      {"only the song", "b.spc", SpcFile("Song", "", "12\0"), "[ Song ]", 12000},
      {"only the game", "c.spc", SpcFile("", "Game", "12\0"), "Game", 12000},
      {"neither", "d.spc", SpcFile("", "", "12\0"), kDefaultTitle, 12000},
      {"no test against nine", "e.spc", SpcFile("S", "G", "1A\0"), "G [ S ]", 27000},
      {"three zeros mean no length", "f.spc", SpcFile("S", "G", "000"), "G [ S ]", 300000},
      {"three digits", "g.spc", SpcFile("S", "G", "180"), "G [ S ]", 180000},
      {"high byte counts as below zero", "h.spc", SpcFile("S", "G", "\x81" "20"), "G [ S ]",
       300000},
      {"digits up to a high byte", "i.spc", SpcFile("S", "G", "4\x90" "0"), "G [ S ]", 4000},
      {"blank before the digits", "j.spc", SpcFile("S", "G", " 12"), "G [ S ]", 300000},
      {"song field filled", "k.spc", SpcFile(std::string(40, 's'), "G", "1\0\0"),
       "G [ ssssssssssssssssssssssssssssssss ]", 1000},
      {"cut before the length", "l.spc", Cut(SpcFile("S", "G", "12\0"), 0xAA), "G [ S ]",
       300000},
      {"cut inside the game", "m.spc", Cut(SpcFile("S", "Gamename", "12\0"), 0x52), "Game [ S ]",
       300000},
      {"cut before the song", "n.spc", Cut(SpcFile("S", "G", "12\0"), 0x2E), kDefaultTitle,
       300000},
      // No SPC file without its signature: an MDX song or any other file named .spc gets
      // the defaults, whatever lies where the tag would be.
      {"no signature", "o.spc", WithByte(SpcFile("S", "G", "12\0"), 0, 'X'), kDefaultTitle,
       300000},
      {"signature one letter off", "p.spc", WithByte(SpcFile("S", "G", "12\0"), 26, 'A'),
       kDefaultTitle, 300000},
      {"cut inside the signature", "q.spc", Cut(SpcFile("S", "G", "12\0"), 26), kDefaultTitle,
       300000},
      {"signature alone", "r.spc", Cut(SpcFile("S", "G", "12\0"), 27), kDefaultTitle, 300000},
  };
  for (const auto& c : cases) Check(c);
}

// A wait is one sixtieth of a second and the result is truncated: 8192 waits give 8192 * 1000 / 60
// = 136533 ms. A first byte that is no command yields no frames and so the default length, as do
// files under four bytes.
TEST_F(DescribeFileTest, GymLengthsCountFramesAndGymxTitlesComeFromItsHeader) {
  const InfoBytes twoSeconds = GymStream(120);
  // This is the stream's size in bytes, not its frame count. Announcing one byte less than that
  // loses the length, while announcing more, even 0xFFFFFFFF, still gives the 2000 ms of the data
  // present.
  const uint32_t streamSize = static_cast<uint32_t>(twoSeconds.size());
  const DescribeCase cases[] = {
      {"plain gym of 120 zero bytes", "a.gym", InfoBytes(120, 0), kDefaultTitle, 2000},
      {"plain gym starting with 0x50", "b.gym", WithByte(InfoBytes(120, 0), 0, 0x50),
       kDefaultTitle, 300000},
      {"plain gym with writes", "c.gym", GymStream(600), kDefaultTitle, 10000},
      {"plain gym, command cut at the end", "d.gym",
       InfoBytes{0, 0, 0, 0, 0, 0, 0x01, 0x2A}, kDefaultTitle, 100},
      {"plain gym, walk stops at an unknown byte", "e.gym",
       InfoBytes{0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0}, kDefaultTitle, 100},
      {"plain gym shorter than four bytes", "f.gym", InfoBytes{0, 0, 0}, kDefaultTitle, 300000},
      {"plain gym of many kilobytes", "f2.gym", GymStream(3000), kDefaultTitle, 50000},
      {"plain gym of exactly 8192 waits", "f3.gym", InfoBytes(8192, 0), kDefaultTitle, 136533},
      {"gymx stored, many kilobytes", "f4.gym",
       GymxFile("Long", "Game", GymStream(3000), GymxSongData::Stored), "Game [ Long ]", 50000},
      {"gymx stored", "g.gym", GymxFile("Song", "Game", twoSeconds, GymxSongData::Stored),
       "Game [ Song ]", 2000},
      {"gymx packed", "h.gym", GymxFile("Song", "Game", twoSeconds, GymxSongData::Packed),
       "Game [ Song ]", 2000},
      {"gymx damaged", "i.gym", GymxFile("Song", "Game", twoSeconds, GymxSongData::Damaged),
       "Game [ Song ]", 300000},
      {"gymx announcing less than it holds", "j.gym",
       GymxFile("Song", "Game", twoSeconds, GymxSongData::Packed, streamSize - 1), "Game [ Song ]",
       300000},
      {"gymx announcing more than it holds", "k.gym",
       GymxFile("Song", "Game", twoSeconds, GymxSongData::Packed, streamSize + 5000),
       "Game [ Song ]", 2000},
      {"gymx announcing four gigabytes", "l.gym",
       GymxFile("Song", "Game", twoSeconds, GymxSongData::Packed, 0xFFFFFFFFu), "Game [ Song ]",
       2000},
      {"gymx with only a song title", "m.gym",
       GymxFile("Song", "", twoSeconds, GymxSongData::Stored), "[ Song ]", 2000},
      {"gymx with no titles", "n.gym", GymxFile("", "", twoSeconds, GymxSongData::Stored),
       kDefaultTitle, 2000},
      {"gymx of exactly its header", "o.gym", GymxFile("S", "G", {}, GymxSongData::Stored),
       "G [ S ]", 300000},
      {"gymx shorter than its header", "p.gym",
       Cut(GymxFile("S", "G", twoSeconds, GymxSongData::Stored), 100), "G [ S ]", 300000},
      {"gym extension in capitals", "Q.GYM",
       GymxFile("Song", "Game", twoSeconds, GymxSongData::Packed), "Game [ Song ]", 2000},
      {"gymx extension is not read", "r.gymx",
       GymxFile("Song", "Game", twoSeconds, GymxSongData::Stored), kDefaultTitle, 300000},
  };
  for (const auto& c : cases) Check(c);
}

// Only the whole extension decides the kind: valid MDX or GYM bytes under another name are not
// recognised by content, and "mdx_old" does not pass for "mdx".
TEST_F(DescribeFileTest, OtherFilesGetTheDefaults) {
  const DescribeCase cases[] = {
      {"unknown extension", "song.xyz", MdxTitleFile("Title\r\n"), kDefaultTitle, 300000},
      {"no extension", "song", GymStream(120), kDefaultTitle, 300000},
      {"extension that only starts like one", "song.mdx_old", MdxTitleFile("T\r\n"), kDefaultTitle, 300000},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(DescribeFileTest, FilesThatCannotBeOpenedGetTheDefaults) {
  std::vector<std::string> paths;
  for (const char* name : {"gone.mdx", "gone.mdc", "gone.nsf", "gone.spc", "gone.gym"}) {
    paths.push_back(folder_ / name);
  }
  // A directory exists under its name yet cannot be read as a song, so this covers a failure that
  // a mere existence check would miss.
  for (const char* name : {"dir.mdx", "dir.nsf", "dir.spc", "dir.gym"}) {
    paths.push_back(test::MakeDirectory(folder_ / name));
  }
  for (const auto& path : paths) {
    // Starting from "junk" and -1 shows that a failed open still writes both outputs.
    char title[kTitleSize] = "junk";
    int length = -1;
    GetFileInfo(kLengthsOff, path.c_str(), title, &length);
    EXPECT_EQ(PathTitle(path), title) << path;
    EXPECT_EQ(300000, length) << path;
  }
}

// Either output pointer may be null, and the other must still be filled.
TEST_F(DescribeFileTest, EachOutputIsOnlyComputedWhenAskedFor) {
  std::string spc = folder_.Write("a.spc", SpcFile("S", "G", "12\0"));
  std::string gym = folder_.Write("a.gym", GymxFile("S", "G", GymStream(120), GymxSongData::Packed));
  std::string mdx = folder_.Write("a.mdx", MdxTitleFile("M\r\n"));
  // The variable is not reset between calls; the expected values 12000, 2000 and 300000 differ
  // from one to the next, so a call that wrote nothing would be noticed.
  int length = -1;
  GetFileInfo(kLengthsOff, spc.c_str(), nullptr, &length);
  EXPECT_EQ(12000, length);
  GetFileInfo(kLengthsOff, gym.c_str(), nullptr, &length);
  EXPECT_EQ(2000, length);
  GetFileInfo(kLengthsOff, mdx.c_str(), nullptr, &length);
  EXPECT_EQ(300000, length);
  char title[kTitleSize] = "";
  GetFileInfo(kLengthsOff, gym.c_str(), title, nullptr);
  EXPECT_STREQ("G [ S ]", title);
  GetFileInfo(kLengthsOff, spc.c_str(), title, nullptr);
  EXPECT_STREQ("G [ S ]", title);
  GetFileInfo(kLengthsOff, spc.c_str(), nullptr, nullptr);  // nothing asked, nothing written
}

TEST_F(DescribeFileTest, NoPathMeansTheFilePlayReceivedLast) {
  std::string spc = folder_.Write("current.spc", SpcFile("S", "G", "42\0"));
  // Stands in for Play by setting the last played path directly. The assertion stops the test if
  // the path does not fit, since a shortened one would name another file.
  ASSERT_TRUE(CopyText(CurrentFile, kPathSize, spc.c_str()));
  // The cast gives both list elements the type const char*; a bare nullptr beside "" would leave
  // the loop's list without a single type. Null and the empty string must behave alike.
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    char title[kTitleSize] = "junk";
    int length = -1;
    GetFileInfo(kLengthsOff, path, title, &length);
    EXPECT_STREQ("G [ S ]", title);
    EXPECT_EQ(42000, length);
  }
  // After the reset no path is remembered, so the default title is built from an empty one: "()".
  ResetFileInfo();
  char title[kTitleSize] = "junk";
  int length = -1;
  GetFileInfo(kLengthsOff, nullptr, title, &length);
  EXPECT_STREQ("()", title);
  EXPECT_EQ(300000, length);
}

TEST_F(DescribeFileTest, TitlesStayInsideTheirBufferAndEndOnWholeCharacters) {
  // A path far longer than the host's paths: the default is cut, and still closed.
  std::string longPath = folder_ / (std::string(400, 'p') + ".xyz");
  // The 64 extra bytes lie beyond the size DescribeFile may use, and must still hold 'Z'
  // afterwards.
  char title[kTitleSize + 64];
  std::memset(title, 'Z', sizeof title);
  int length = 0;
  DescribeFile(kLengthsOff, longPath.c_str(), title, &length);
  size_t n = strnlen(title, sizeof title);
  ASSERT_EQ(kTitleSize - 1, n);
  EXPECT_EQ('(', title[0]);
  EXPECT_EQ(')', title[n - 1]);
  // Of the n characters two are parentheses, so exactly the first n - 2 bytes of the path must
  // stand between them.
  EXPECT_EQ(0, std::string(title, n - 1).compare(1, std::string::npos, longPath, 0, n - 2));
  for (size_t i = kTitleSize; i < sizeof title; ++i) ASSERT_EQ('Z', title[i]) << i;

  // A long path cut inside a double-byte character: the half character goes, ")" stays.
  std::string wide = "C:\\x";
  // Four single bytes come first, then pairs of 0x83 0x41, so every whole character ends at an
  // even distance from byte 4 of the path.
  for (int i = 0; i < 200; ++i) wide += "\x83\x41";
  DescribeFile(kLengthsOff, (wide + ".xyz").c_str(), title, &length);
  n = strnlen(title, sizeof title);
  // The exact length is not asserted, as dropping half a character makes the title one byte
  // shorter. More than 7 leaves at least 6 path bytes, so the subtraction of 4 below cannot wrap.
  ASSERT_GT(n, 7u);
  EXPECT_EQ(')', title[n - 1]);
  std::string kept(title + 1, n - 2);
  EXPECT_EQ(wide.substr(0, kept.size()), kept);
  EXPECT_EQ(0u, (kept.size() - 4) % 2) << "a lead byte without its trail byte was left";

  // A path of 259 characters, the host's longest, keeps its whole default.
  std::string longest = "C:\\" + std::string(259 - 7, 'q') + ".xyz";
  // 3 + 252 + 4 characters make 259. With two parentheses and the NUL that is 262 bytes, so
  // kTitleSize may not be smaller than this.
  ASSERT_EQ(259u, longest.size());
  DescribeFile(kLengthsOff, longest.c_str(), title, &length);
  EXPECT_EQ("(" + longest + ")", std::string(title));

  // A name field whose last byte starts a double-byte character, and an MDX title whose
  // 128th byte does: the file's bytes are copied as they are, the lead byte included.
  const DescribeCase cases[] = {
      {"nsf name ending in a lead byte", "half.nsf", NsfHeader(std::string(31, 'a') + "\x83", 2, 1),
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x83 (3/2)", 300000},
      {"mdx line cut after a lead byte", "half.mdx",
       MdxTitleFile(std::string(127, 'b') + "\x83\x5C" + "tail"), std::string(127, 'b') + "\x83",
       300000},
      {"spc song ending in a lead byte", "half.spc",
       SpcFile(std::string(31, 's') + "\x83", "G", "1\0\0"),
       "G [ sssssssssssssssssssssssssssssss\x83 ]", 1000},
      {"mdx title of a lone lead byte", "lone.mdx", MdxTitleFile("\x83"), "\x83", 300000},
  };
  // In the rows above, 31 letters and 0x83 fill a 32-byte field, and 127 letters and 0x83 fill the
  // 128 bytes of an MDX title, which leaves the trail byte 0x5C out.
  for (const auto& c : cases) Check(c);
}

// The function returns milliseconds despite its name. Command 0x01 is followed by two operand
// bytes and 0x03 by one, so in both rows only the last zero is a wait. Seven waits give 7000 / 60
// = 116, rounded down once over the total and not per frame.
TEST(CountGymFrames, CountsWaitsAtSixtyFramesASecond) {
  struct FrameCase {
    InfoBytes stream;
    int ms;
  } const cases[] = {
      {{}, 0},
      {{0x00}, 16},
      {InfoBytes(7, 0x00), 116},
      {{0x01, 0x00, 0x00, 0x00}, 16},        // operands of a write are not waits
      {{0x03, 0x00, 0x00}, 16},
      {{0x02, 0x2A, 0x00, 0xFF, 0x00}, 0},   // the walk stops at 0xFF
      {{0x00, 0x01, 0x2A}, 16},              // a write cut off at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.ms, CountGymFrames(c.stream.data(), c.stream.size()));
  }
}

// A normal call must give the lock back, but a call that gave up waiting must not release a lock
// it never got.
TEST(InfoLock, IsReleasedByItsHolderOnly) {
  ResetFileInfo();
  TempFolder folder;
  std::string spc = folder.Write("a.spc", SpcFile("S", "G", "12\0"));
  int length = 0;
  GetFileInfo(kLengthsOff, spc.c_str(), nullptr, &length);
  EXPECT_TRUE(InfoLock.IsFree());

  // Held elsewhere and never given back: the call still answers after its bounded
  // wait, and leaves the other holder's lock alone.
  ASSERT_TRUE(InfoLock.Take());
  // The call runs on a second thread so that the holder and the caller are different threads. join
  // returns only once the call has ended, so a wait without limit would hang the test here; it
  // also makes length ready to read.
  std::thread caller([&] { GetFileInfo(kLengthsOff, spc.c_str(), nullptr, &length); });
  caller.join();
  EXPECT_EQ(12000, length);
  EXPECT_FALSE(InfoLock.IsFree());
  // The test never gives the lock back itself, so this reset is the only cleanup before later
  // tests.
  ResetFileInfo();
}

}  // namespace
}  // namespace orvela
