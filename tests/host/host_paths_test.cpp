// The Unicode host's paths as the module plays them, on a Western system (code page
// 1252): as they are when the code page holds them, else by their short names, else as
// copies in the scratch folder with the bank beside the song copied too. The driver's
// command line built from the outcome names files that exist and hold the bank.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver_player.h"
#include "host/host_paths.h"
#include "host/unicode_entries.h"
#include "nsf/nsf_song.h"
#include "playback/playback_state.h"
#include "prepare/scratch.h"
#include "settings/configuration.h"
#include "formats/mdc_layout.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"
#include "support/settings_reader.h"
#include "support/win32/wide_files.h"

namespace orvela {
namespace {

using test::Bytes;
using test::TempFolder;

using test::WideFolder;

void WriteWide(const std::wstring& path, const Bytes& bytes) {
  ASSERT_TRUE(test::WriteWideFile(path, bytes));
}

bool ReadAnsi(const std::string& path, Bytes* bytes) { return test::ReadFileBytes(path, bytes); }

unsigned long NoShortNames(const wchar_t*, wchar_t*, unsigned long) { return 0; }

// The bank's name as the song gives it: Shift-JIS バンク, and as the folder holds it.
const char kShiftJisBank[] = "\x83\x6F\x83\x93\x83\x4E";
const wchar_t kWideBank[] = L"バンク.pdx";

// Folders outside code page 1252, outside 932, and outside both.
const std::vector<std::vector<std::wstring>> kFolders = {
    {L"悪魔城"},
    {L"Ünïcødé", L"悪魔城"},
    {L"ə schwa"},
};

class HostPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1252u, GetACP());
    DeleteAllScratch();
  }
  void TearDown() override {
    DeleteAllScratch();
    DeleteCopyScratch();
  }
  const Configuration configuration_ = test::ConfigurationFrom({});
  TempFolder dir_{"orvela-host-paths", TempFolder::Role::ProcessTemp};
  Bytes bank_ = test::PdxBank(4, 64);
};

TEST_F(HostPaths, APathTheCodePageHoldsGoesAsItIs) {
  struct Case {
    std::wstring path;
    std::string ansi;
  } cases[] = {
      {L"C:\\music\\song.mdx", "C:\\music\\song.mdx"},
      {L"C:\\Ünïcødé\\Café.mdx", "C:\\\xDCn\xEF" "c\xF8" "d\xE9\\Caf\xE9.mdx"},
      {L"relative.nsf", "relative.nsf"},
  };
  for (const Case& c : cases) {
    char ansi[kPathSize];
    EXPECT_EQ(AnsiPathWay::Exact, AnsiPathForReading(c.path.c_str(), &NoShortNames, ansi));
    EXPECT_EQ(c.ansi, ansi);
  }
}

TEST_F(HostPaths, ALongPathTakesTheExtendedLengthPrefix) {
  const std::wstring deep = std::wstring(130, L'd') + L"\\" + std::wstring(130, L'e') + L"\\";
  struct Case {
    std::wstring path;
    std::wstring form;
  } cases[] = {
      {L"C:\\music\\song.mdx", L"C:\\music\\song.mdx"},
      {L"C:\\" + deep + L"song.mdx", L"\\\\?\\C:\\" + deep + L"song.mdx"},
      // The prefix takes the path as it stands: '/' and ".." are resolved before it.
      {L"C:/" + deep + L"x/../song.mdx", L"\\\\?\\C:\\" + deep + L"song.mdx"},
      {L"\\\\server\\share\\" + deep + L"song.mdx",
       L"\\\\?\\UNC\\server\\share\\" + deep + L"song.mdx"},
      {L"\\\\?\\C:\\" + deep + L"song.mdx", L"\\\\?\\C:\\" + deep + L"song.mdx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::Utf8Of(c.form), test::Utf8Of(LongPathForm(c.path.c_str())));
  }
}

TEST_F(HostPaths, APathOutsideTheCodePageGoesByItsShortName) {
  for (const auto& folders : kFolders) {
    std::wstring folder = WideFolder(dir_.Path(), folders);
    std::wstring song = folder + L"ソング.mdx";
    Bytes bytes = test::MdxFile("T\r\n", "bank", test::MdxBody(200));
    WriteWide(song, bytes);
    WriteWide(folder + L"bank.pdx", bank_);

    char ansi[kPathSize];
    ASSERT_EQ(AnsiPathWay::ShortName, AnsiPathForReading(song.c_str(), &SystemShortName, ansi));
    Bytes read;
    ASSERT_TRUE(ReadAnsi(ansi, &read)) << ansi;
    EXPECT_EQ(bytes, read);

    // Playing: the short name, and the song's folder reaches the bank's search by it.
    ASSERT_EQ(AnsiPathWay::ShortName, AnsiPathForPlaying(song.c_str(), &SystemShortName, ansi));
    DriverPlayer* player = CreatePlayer(configuration_, ansi);
    ASSERT_NE(nullptr, player);
    std::string line = player->driverSession.commandLine;
    std::string shortFolder(ansi, std::string(ansi).rfind('\\') + 1);
    EXPECT_NE(std::string::npos, line.find(" /U " + shortFolder + " ")) << line;
    EXPECT_NE(std::string::npos, line.find("\"" + std::string(ansi) + "\"")) << line;
    EXPECT_EQ('\0', CopySongScratchSlot[0]);
    std::free(player);
  }
}

TEST_F(HostPaths, WithoutShortNamesTheSongAndItsBankAreCopied) {
  struct Case {
    std::string bankName;  // as the song names it
    std::wstring bankFile;  // as it lies beside the song
  } banks[] = {
      {kShiftJisBank, kWideBank},
      {std::string(kShiftJisBank) + ".PDX", kWideBank},
      {"plain", L"PLAIN.PDX"},
  };
  for (const auto& folders : kFolders) {
    for (const Case& b : banks) {
      std::wstring folder = WideFolder(dir_.Path(), folders);
      std::wstring song = folder + L"\U0001F3B5 ə.mdx";
      Bytes body = test::MdxBody(300);
      WriteWide(song, test::MdxFile("Title\r\n", b.bankName, body));
      WriteWide(folder + b.bankFile, bank_);

      char ansi[kPathSize];
      EXPECT_EQ(AnsiPathWay::None, AnsiPathForReading(song.c_str(), &NoShortNames, ansi));
      ASSERT_EQ(AnsiPathWay::Copy, AnsiPathForPlaying(song.c_str(), &NoShortNames, ansi));
      EXPECT_EQ(std::string(CopySongScratchSlot), ansi);
      EXPECT_EQ(0, std::string(ansi).find(dir_.Path())) << "in the scratch folder: " << ansi;

      // The copy names the bank's copy, which holds the bank.
      Bytes copy;
      ASSERT_TRUE(ReadAnsi(ansi, &copy));
      std::string bankCopy = CopyBankScratchSlot;
      ASSERT_FALSE(bankCopy.empty());
      std::string bankName = bankCopy.substr(bankCopy.rfind('\\') + 1);
      EXPECT_EQ(test::MdxFile("Title\r\n", bankName, body), copy);
      Bytes copiedBank;
      ASSERT_TRUE(ReadAnsi(bankCopy, &copiedBank));
      EXPECT_EQ(bank_, copiedBank);

      DriverPlayer* player = CreatePlayer(configuration_, ansi);
      ASSERT_NE(nullptr, player);
      std::string line = player->driverSession.commandLine;
      EXPECT_NE(std::string::npos, line.find(" /U " + dir_.Path() + " ")) << line;
      EXPECT_NE(std::string::npos, line.find("\"" + std::string(ansi) + "\"")) << line;
      std::free(player);
      // CreatePlayer's clean-up leaves the copies to the next Play.
      EXPECT_TRUE(ReadAnsi(ansi, &copy));
      DeleteFileW((folder + b.bankFile).c_str());
    }
  }
}

// The bank's name as an MDC file's header points at it, up to its NUL.
std::string MdcBankName(const Bytes& song) {
  MdcHeader header;
  ByteView name;
  ByteView image(song.data(), song.size());
  if (!ReadMdcHeader(image, &header) || !MdcPdxName(image, header, &name)) return "(none)";
  return std::string(reinterpret_cast<const char*>(name.data), name.size);
}

TEST_F(HostPaths, AnMdcCopyNamesTheBankCopyWhereItsNameHasRoom) {
  struct Case {
    std::string bankName;
    std::wstring bankFile;
    bool bankCopied;  // the copy's name fits over the song's own
  } cases[] = {
      {"mdcbank.pdx", L"mdcbank.pdx", true},
      {"longer bank name", L"longer bank name.PDX", true},
      {"ab", L"ab.pdx", false},
  };
  for (const Case& c : cases) {
    std::wstring folder = WideFolder(dir_.Path(), {L"ə MDC"});
    std::wstring song = folder + L"曲.mdc";
    test::MdcSongShape shape;
    shape.channels = {0, 1};
    shape.commandsPerChannel = 20;
    shape.pdxName = c.bankName;
    Bytes bytes = test::GenerateMdcSong(3, shape);
    WriteWide(song, bytes);
    WriteWide(folder + c.bankFile, bank_);

    char ansi[kPathSize];
    ASSERT_EQ(AnsiPathWay::Copy, AnsiPathForPlaying(song.c_str(), &NoShortNames, ansi));
    Bytes copy;
    ASSERT_TRUE(ReadAnsi(ansi, &copy));
    ASSERT_EQ(bytes.size(), copy.size()) << "nothing of the song moves";
    if (c.bankCopied) {
      std::string bankCopy = CopyBankScratchSlot;
      ASSERT_FALSE(bankCopy.empty());
      std::string stem = bankCopy.substr(bankCopy.rfind('\\') + 1);
      stem = stem.substr(0, stem.rfind('.'));
      EXPECT_EQ(stem, MdcBankName(copy));
      Bytes copiedBank;
      ASSERT_TRUE(ReadAnsi(bankCopy, &copiedBank));
      EXPECT_EQ(bank_, copiedBank);
    } else {
      EXPECT_EQ('\0', CopyBankScratchSlot[0]);
      EXPECT_EQ(bytes, copy) << "the song as it is, naming its own bank";
    }
    DeleteFileW((folder + c.bankFile).c_str());
  }
}

TEST_F(HostPaths, ABankOnlyItsShiftJisNameFindsIsCopiedWithTheSong) {
  struct Case {
    std::vector<std::wstring> folders;
    ShortNameLookup lookup;
  } cases[] = {
      {{L"plain"}, &SystemShortName},   // the song's path as it is
      {{L"悪魔城"}, &SystemShortName},  // by its short name
  };
  for (const Case& c : cases) {
    std::wstring folder = WideFolder(dir_.Path(), c.folders);
    std::wstring song = folder + L"song.mdx";
    Bytes body = test::MdxBody(300);
    WriteWide(song, test::MdxFile("T\r\n", kShiftJisBank, body));
    WriteWide(folder + kWideBank, bank_);
    char ansi[kPathSize];
    ASSERT_NE(AnsiPathWay::None, AnsiPathForReading(song.c_str(), c.lookup, ansi));
    ASSERT_EQ(AnsiPathWay::Copy, AnsiPathForPlaying(song.c_str(), c.lookup, ansi));
    Bytes copiedBank;
    ASSERT_TRUE(ReadAnsi(CopyBankScratchSlot, &copiedBank));
    EXPECT_EQ(bank_, copiedBank);
    // With the bank gone, nothing needs copying.
    DeleteFileW((folder + kWideBank).c_str());
    EXPECT_NE(AnsiPathWay::Copy, AnsiPathForPlaying(song.c_str(), c.lookup, ansi));
    EXPECT_EQ('\0', CopySongScratchSlot[0]);
  }
}

TEST_F(HostPaths, ANewCopyTakesThePlaceOfTheLastOne) {
  std::wstring folder = WideFolder(dir_.Path(), {L"悪魔城"});
  std::wstring first = folder + L"一.nsf";
  std::wstring second = folder + L"二.nsf";
  WriteWide(first, Bytes(200, 1));
  WriteWide(second, Bytes(300, 2));
  char ansi[kPathSize];
  ASSERT_EQ(AnsiPathWay::Copy, AnsiPathForPlaying(first.c_str(), &NoShortNames, ansi));
  std::string firstCopy = ansi;
  EXPECT_EQ(".nsf", firstCopy.substr(firstCopy.size() - 4)) << "the kind goes with the copy";
  ASSERT_EQ(AnsiPathWay::Copy, AnsiPathForPlaying(second.c_str(), &NoShortNames, ansi));
  // The first copy went before the second was made (which may take its free name).
  int copies = 0;
  for (const std::string& file : dir_.Files()) copies += file.find("tmp_") == 0;
  EXPECT_EQ(1, copies);
  Bytes read;
  ASSERT_TRUE(ReadAnsi(ansi, &read));
  EXPECT_EQ(Bytes(300, 2), read);
  EXPECT_EQ('\0', CopyBankScratchSlot[0]) << "an NSF file has no bank";
  DeleteCopyScratch();
  EXPECT_FALSE(ReadAnsi(ansi, &read));
}

// An NSF file keeps its song only when the host plays the same file again (its way of
// moving between the file's songs); another file starts at its own start song. Copies
// of different files may well get the same scratch name one after the other.
TEST_F(HostPaths, AnNsfFilePlayedAsACopyKeepsItsSongOnlyWhenPlayedAgain) {
  std::wstring folder = WideFolder(dir_.Path(), {L"ə NSF"});
  std::wstring first = folder + L"一.nsf";   // start song 2 of 5
  std::wstring second = folder + L"二.nsf";  // start song 4 of 6
  WriteWide(first, test::NsfHeader("One", 5, 2));
  WriteWide(second, test::NsfHeader("Two", 6, 4));
  struct Step {
    const char* what;
    const std::wstring* file;
    int songBefore;  // the song the host's controls chose; 0: none
    int expected;
  } steps[] = {
      {"first file", &first, 0, 2},
      {"the same file, the next song", &first, 3, 3},
      {"another file", &second, 0, 4},
      {"the first again, after the other", &first, 0, 2},
      {"the first once more, its next song", &first, 5, 5},
      {"another file after a chosen song", &second, 0, 4},
  };
  ResetNsfSongState();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.songBefore != 0) CurrentSongNumber = s.songBefore;
    ASSERT_EQ(0, PlayHostPathWith(configuration_, s.file->c_str(), &NoShortNames));
    ASSERT_EQ(0, std::string(CopySongScratchSlot).find(dir_.Path())) << "played as a copy";
    EXPECT_EQ(s.expected, CurrentSong());
  }
  ResetNsfSongState();
}

TEST_F(HostPaths, AFileThatCannotBeReadHasNoPath) {
  std::wstring missing = WideFolder(dir_.Path(), {L"悪魔城"}) + L"none.mdx";
  char ansi[kPathSize] = "x";
  EXPECT_EQ(AnsiPathWay::None, AnsiPathForPlaying(missing.c_str(), &NoShortNames, ansi));
  EXPECT_STREQ("", ansi);
  EXPECT_EQ('\0', CopySongScratchSlot[0]);
}

}  // namespace
}  // namespace orvela
