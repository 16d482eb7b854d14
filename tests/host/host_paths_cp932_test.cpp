// The Unicode host's paths on a Japanese system (code page 932): a song whose path the
// code page holds goes as it is when its bank lies beside it, also where a character of
// the song's name or folder has the trail byte 0x5C (a backslash on its own).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_paths.h"
#include "prepare/scratch.h"
#include "support/fixture_files.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"
#include "support/win32/wide_files.h"

namespace orvela {
namespace {

using test::Bytes;
using test::TempFolder;
using test::WideFolder;

unsigned long NoShortNames(const wchar_t*, wchar_t*, unsigned long) { return 0; }

TEST(HostPathsCp932, ASongWhoseBankTheSearchFindsIsNotCopied) {
  ASSERT_EQ(932u, GetACP());
  TempFolder dir("orvela-host-paths-932", TempFolder::Role::ProcessTemp);
  struct Case {
    const char* what;
    std::vector<std::wstring> folders;  // below the test's own
    std::wstring song;
    Bytes bytes;
  } cases[] = {
      // 表 is 0x95 0x5C, ソ 0x83 0x5C.
      {"trail byte 0x5C in the song's name", {}, L"表.mdx",
       test::MdxFile("T\r\n", "bank", test::MdxBody(200))},
      {"in an MDC song's name", {}, L"ソ.mdc", test::MdcNamingBank("bank.pdx")},
      {"in the folder and the name", {L"表"}, L"表ソ.mdx",
       test::MdxFile("T\r\n", "bank", test::MdxBody(200))},
      {"no such byte", {L"plain"}, L"song.mdx", test::MdxFile("T\r\n", "bank", test::MdxBody(200))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteAllScratch();
    std::wstring folder = WideFolder(dir.Path(), c.folders);
    std::wstring song = folder + c.song;
    ASSERT_TRUE(test::WriteWideFile(song, c.bytes));
    ASSERT_TRUE(test::WriteWideFile(folder + L"bank.pdx", test::PdxBank(4, 64)));
    char ansi[kPathSize];
    EXPECT_EQ(AnsiPathWay::Exact, AnsiPathForPlaying(song.c_str(), &NoShortNames, ansi));
    EXPECT_EQ('\0', CopySongScratchSlot[0]) << "copied: " << CopySongScratchSlot;
    DeleteFileW((folder + L"bank.pdx").c_str());
  }
  DeleteCopyScratch();
  DeleteAllScratch();
}

}  // namespace
}  // namespace orvela
