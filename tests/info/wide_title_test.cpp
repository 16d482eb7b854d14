// Titles in UTF-16 for the host's Unicode mode, on a system whose own code page is not
// Shift-JIS: the X68000 titles decode as Shift-JIS whatever that code page, the console
// formats' tags with TagCodePage, and the module's own additions as ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/file_info.h"
#include "nsf/nsf_song.h"
#include "platform/code_page.h"
#include "platform/platform.h"
#include "settings/configuration.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvela {
namespace {

using test::InfoBytes;
using test::TempFolder;

// The code page of the console formats' tags, as TagCodePage gives it.
unsigned TestTagCodePage = kSystemCodePage;

std::u16string WideTitle(const std::string& path, const char16_t* hostPath, int* length = nullptr) {
  std::vector<char16_t> title(2048, u'#');
  DescribeFileWide(SongLengthSettings(), TestTagCodePage, path.c_str(), hostPath, title.data(),
                   title.size(), length);
  return std::u16string(title.data());
}

class WideTitles : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // The point of these cases: a Western system, whose own code page is not 932.
    ASSERT_EQ(1252u, GetACP());
#else
    SetLeadByteCodePage(0);
#endif
    ResetNsfSongState();
    TestTagCodePage = kSystemCodePage;
  }
  void TearDown() override {
    ResetPlatform();
    TestTagCodePage = kSystemCodePage;
  }
  TempFolder dir_{"orvela-wide-title"};
};

struct ShiftJisCase {
  const char* bytes;
  const char16_t* text;
};

// Trail bytes 0x5C (the backslash of the ASCII half) inside 表, ソ, 能 and 十; the
// half-width katakana; and the characters the system's Shift-JIS maps apart from the
// JIS table (～ ∥ ￢ ①).
const ShiftJisCase kShiftJisTitles[] = {
    {"\x95\x5C\x8E\xA6\x94\x5C\x97\xCD", u"表示能力"},
    {"\x83\x5C\x81\x5B\x83\x54\x83\x8A\x83\x41\x83\x93", u"ソーサリアン"},
    {"\x88\xAB\x96\x82\x8F\xE9\x83\x68\x83\x89\x83\x4C\x83\x85\x83\x89", u"悪魔城ドラキュラ"},
    {"\x8F\x5C\x20\x31\x32\x33", u"十 123"},
    {"\xB1\xB2\xB3\xDE", u"ｱｲｳﾞ"},
    {"\x81\x60\x81\x61\x81\xCA\x87\x40", u"～∥￢①"},
    {"Plain ASCII", u"Plain ASCII"},
};

TEST_F(WideTitles, MdxAndMdcTitlesDecodeAsShiftJis) {
  // The tag code page is for the console formats only.
  TestTagCodePage = 1252;
  for (const ShiftJisCase& c : kShiftJisTitles) {
    std::string mdx = dir_.Write("song.mdx", test::MdxTitleFile(std::string(c.bytes) + "\r\n"));
    EXPECT_EQ(std::u16string(c.text), WideTitle(mdx, u"C:\\host\\song.mdx")) << c.bytes;
    std::string mdc = dir_.Write("song.mdc", test::MdcTitleFile(std::string(c.bytes)));
    EXPECT_EQ(std::u16string(c.text), WideTitle(mdc, u"C:\\host\\song.mdc")) << c.bytes;
  }
}

TEST_F(WideTitles, ConsoleTagsDecodeWithTheTagCodePage) {
  struct Case {
    unsigned codePage;
    const char* name;
    const char16_t* expected;
  } cases[] = {
      {932, "\x83\x5C\x81\x5B\x83\x54\x83\x8A\x83\x41\x83\x93", u"ソーサリアン"},
      {1252, "Caf\xE9 \x80", u"Café €"},
      // The default: the system's own code page, here 1252.
      {kSystemCodePage, "Caf\xE9", u"Café"},
  };
  for (const Case& c : cases) {
    TestTagCodePage = c.codePage;
    std::string nsf = dir_.Write("game.nsf", test::NsfHeader(c.name, 5, 1));
    std::u16string expectedNsf = std::u16string(c.expected) + u" (" +
                                 std::u16string(1, static_cast<char16_t>(u'0' + CurrentSong())) +
                                 u"/5)";
    EXPECT_EQ(expectedNsf, WideTitle(nsf, u"C:\\host\\game.nsf")) << c.codePage;

    std::string spc = dir_.Write("tune.spc", test::SpcFile(c.name, c.name, "120"));
    int length = 0;
    std::u16string text(c.expected);
    EXPECT_EQ(text + u" [ " + text + u" ]", WideTitle(spc, u"C:\\host\\tune.spc", &length));
    EXPECT_EQ(120000, length) << "the length as for the ANSI record";

    std::string gym = dir_.Write("tune.gym", test::GymxFile(c.name, c.name, test::GymStream(60),
                                                            test::GymxSongData::Packed));
    EXPECT_EQ(text + u" [ " + text + u" ]", WideTitle(gym, u"C:\\host\\tune.gym", &length));
    EXPECT_EQ(1000, length);
  }
}

TEST_F(WideTitles, AnNsfNameCutInAPairStillEndsWithItsSongNumbers) {
  // 32 bytes and no NUL: the field's last byte is a lead byte whose trail is not in it.
  TestTagCodePage = 932;
  std::string name;
  for (int i = 0; i < 15; ++i) name += "\x83\x5C";
  name += "A\x83";
  std::string nsf = dir_.Write("cut.nsf", test::NsfHeader(name, 2, 1));
  std::u16string title = WideTitle(nsf, u"C:\\cut.nsf");
  std::u16string suffix = u" (" + std::u16string(1, static_cast<char16_t>(u'0' + CurrentSong())) + u"/2)";
  ASSERT_GE(title.size(), suffix.size() + 16);
  EXPECT_EQ(suffix, title.substr(title.size() - suffix.size()));
  EXPECT_EQ(std::u16string(15, u'ソ') + u"A", title.substr(0, 16));
}

TEST_F(WideTitles, TheDefaultTitleIsTheHostsOwnPath) {
  struct Case {
    std::string file;  // written in the folder when not empty
    InfoBytes bytes;
    const char16_t* hostPath;
  } cases[] = {
      {"", {}, u"C:\\Ünïcødé\\悪魔城\\\U0001F3B5 song.mdx"},  // no such file
      {"other.xyz", {1, 2, 3}, u"D:\\曲\\other.xyz"},
      {"empty.mdc", test::MdcTitleFile(std::nullopt), u"D:\\曲\\empty.mdc"},
  };
  for (const Case& c : cases) {
    std::string path = c.file.empty() ? dir_ / "missing.mdx" : dir_.Write(c.file, c.bytes);
    int length = 0;
    EXPECT_EQ(u"(" + std::u16string(c.hostPath) + u")", WideTitle(path, c.hostPath, &length));
    EXPECT_EQ(kDefaultLengthMs, length);
  }
}

TEST_F(WideTitles, ALongHostPathIsCutBeforeAPairAndStillClosed) {
  std::u16string host = u"C:\\";
  while (host.size() < 2044) host += u"a";
  host += u"\U0001F3B5\U0001F3B5.xyz";  // the first pair straddles the buffer's end
  std::u16string title = WideTitle(dir_ / "missing.xyz", host.c_str());
  // "(", 2044 units of the path, ")": the pair that would take the last free unit but
  // one stays out whole.
  ASSERT_EQ(2046u, title.size());
  EXPECT_EQ(u')', title.back());
  char16_t beforeClose = title[title.size() - 2];
  EXPECT_FALSE(beforeClose >= 0xD800 && beforeClose <= 0xDBFF) << "a lone lead surrogate";
  EXPECT_EQ(u"(" + host.substr(0, title.size() - 2) + u")", title);
}

TEST_F(WideTitles, WithoutATitleBufferOnlyTheLengthComes) {
  std::string spc = dir_.Write("tune.spc", test::SpcFile("S", "G", "042"));
  int length = 0;
  DescribeFileWide(SongLengthSettings(), kSystemCodePage, spc.c_str(), u"C:\\tune.spc", nullptr,
                   0, &length);
  EXPECT_EQ(42000, length);
}

}  // namespace
}  // namespace orvela
