// The record as the host sees it: read through the export of a copy of the built
// library, and the file-type list that copy built from the INI file of its own name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host_test_files.h"
#include "hostapi/input_module.h"
#include "support/fixture_files.h"
#include "support/win32/wide_files.h"

namespace orvela {
namespace {

using test::IniText;
using test::LoadedModule;
using test::TempFolder;
using test::WriteWholeFile;

// The allocation base of an address: the module image it lies in.
const void* ImageOf(const void* address) {
  MEMORY_BASIC_INFORMATION info = {};
  if (VirtualQuery(address, &info, sizeof info) == 0) return nullptr;
  return info.AllocationBase;
}

class LoadedCopy : public ::testing::Test {
 protected:
  TempFolder dir_{"orvela-module"};
};

TEST_F(LoadedCopy, RecordHoldsTheModuleConstantsAndLeavesTheHostFieldsNull) {
  LoadedModule module(dir_.Path() + "IN_Record.dll");
  ASSERT_TRUE(module.loaded());
  InputModule* record = module.Record();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(record, module.Record());
  EXPECT_EQ(record, module.Record());

  // The host reads 38 words; read them as words, apart from the record's declaration.
  const uint32_t* word = reinterpret_cast<const uint32_t*>(record);
  EXPECT_EQ(0x100u, word[0]);
  EXPECT_STREQ("Orvelaamp v0.9 (x86)", reinterpret_cast<const char*>(word[1]));
  EXPECT_EQ(0u, word[2]) << "mainWindow";
  EXPECT_EQ(0u, word[3]) << "dllInstance";
  EXPECT_EQ(1u, word[5]) << "isSeekable";
  EXPECT_EQ(0u, word[6]) << "usesOutputPlugins";
  for (int i = 24; i <= 34; ++i) EXPECT_EQ(0u, word[i]) << "host entry " << i - 23;
  EXPECT_EQ(0u, word[36]) << "SetInfo";
  EXPECT_EQ(0u, word[37]) << "outputModule";
  for (int i : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 35}) {
    EXPECT_NE(0u, word[i]) << "entry slot at word " << i;
  }

  // The built-in list, in the library's own memory.
  const char expected[] = "MDX\0MXDRV16y music file(*.mdx)\0";
  ASSERT_NE(nullptr, record->fileExtensions);
  EXPECT_EQ(0, std::memcmp(record->fileExtensions, expected, sizeof expected));
  const void* image = ImageOf(record);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(image, ImageOf(record->fileExtensions));
  EXPECT_EQ(image, ImageOf(record->description));
  EXPECT_EQ(image, ImageOf(reinterpret_cast<const void*>(record->Play)));
}

TEST_F(LoadedCopy, VolumePanAndEqualiserAreOneFunctionWithNoEffect) {
  LoadedModule module(dir_.Path() + "IN_Settings.dll");
  ASSERT_TRUE(module.loaded());
  InputModule* record = module.Record();
  ASSERT_NE(nullptr, record);
  const void* volume = reinterpret_cast<const void*>(record->SetModuleVolume);
  EXPECT_EQ(volume, reinterpret_cast<const void*>(record->SetModulePan));
  EXPECT_EQ(volume, reinterpret_cast<const void*>(record->SetModuleEqualiser));

  unsigned char before[sizeof(InputModule)];
  std::memcpy(before, record, sizeof before);
  char bands[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  record->SetModuleVolume(255);
  record->SetModuleVolume(0);
  record->SetModulePan(-127);
  record->SetModuleEqualiser(1, bands, 20);
  EXPECT_EQ(0, std::memcmp(before, record, sizeof before));
  const char unchanged[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(0, std::memcmp(unchanged, bands, sizeof bands));
}

TEST_F(LoadedCopy, IsOurFileClaimsNothing) {
  LoadedModule module(dir_.Path() + "IN_Claims.dll");
  ASSERT_TRUE(module.loaded());
  InputModule* record = module.Record();
  ASSERT_NE(nullptr, record);
  for (const char* path : {"x.mdx", "C:\\music\\SONG.MDX", "a.nsf", "", "x"}) {
    EXPECT_EQ(0, record->IsOurFile(path)) << path;
  }
}

// What a watcher thread saw of the message box that About showed on the test's thread.
struct AboutBox {
  bool found = false;
  std::string caption;
  std::vector<int> visibleButtons;
  bool icon = false;  // an icon shown beside the text
};

struct DialogSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK TakeOwnDialog(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<DialogSearch*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (process != search->process || std::strcmp(className, "#32770") != 0) return TRUE;
  search->found = window;
  return FALSE;
}

// A dialog window of this process: the message box, as there is no other.
HWND FindOwnDialog() {
  DialogSearch search = {GetCurrentProcessId(), nullptr};
  EnumWindows(&TakeOwnDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits (bounded) for the box, notes what it shows and presses its OK button. Without a
// box it ends the modal loop a stray box might still be in, so About cannot hang the test.
void WatchForAboutBox(DWORD ownerThread, AboutBox* seen) {
  for (int waited = 0; waited < 10000 && !seen->found; waited += 20) {
    HWND box = FindOwnDialog();
    if (!box) {
      Sleep(20);
      continue;
    }
    seen->found = true;
    char caption[128] = "";
    GetWindowTextA(box, caption, sizeof caption);
    seen->caption = caption;
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
      HWND button = GetDlgItem(box, id);
      if (button && IsWindowVisible(button)) seen->visibleButtons.push_back(id);
    }
    // The box's icon control (stc1 of the system's message-box template).
    HWND icon = GetDlgItem(box, 0x0440);
    seen->icon = icon && IsWindowVisible(icon) && SendMessageA(icon, STM_GETICON, 0, 0) != 0;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  PostThreadMessageA(ownerThread, WM_QUIT, 0, 0);
}

TEST_F(LoadedCopy, AboutShowsAnOkBoxCaptionedWithTheModuleName) {
  LoadedModule module(dir_.Path() + "IN_About.dll");
  ASSERT_TRUE(module.loaded());
  InputModule* record = module.Record();
  ASSERT_NE(nullptr, record);
  AboutBox seen;
  std::thread watcher(&WatchForAboutBox, GetCurrentThreadId(), &seen);
  record->About(nullptr);  // returns once the box is closed
  watcher.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ("Orvelaamp v0.9 (x86)", seen.caption);
  EXPECT_EQ(std::vector<int>{IDOK}, seen.visibleButtons);
  EXPECT_FALSE(seen.icon);
}

TEST_F(LoadedCopy, EachCopyReadsTheIniFileOfItsOwnName) {
  // An INI file named after the original library lies beside every copy: no copy reads it.
  ASSERT_TRUE(WriteWholeFile(dir_.Path() + "IN_Orvela.ini",
                            IniText({{"TYP_0", "Wrong file"}, {"EXT_0", "BAD"}})));
  const char builtIn[] = "MDX\0MXDRV16y music file(*.mdx)\0";
  const struct {
    const char* library;  // in the scratch directory
    const char* ini;      // beside it; null for none
    std::string text;
    std::string list;  // the whole list with its final NUL
  } cases[] = {
      {"IN_TypeThree.dll", "IN_TypeThree.ini",
       IniText({{"TYP_3", "X"}, {"EXT_3", "MDX"}, {"OPT_3", "/Z"}}), std::string("MDX\0X\0", 7)},
      {"IN_NoTypes.dll", "IN_NoTypes.ini", IniText({{"EXT_0", "NSF"}, {"PDXPath_0", "C:\\"}}),
       std::string(builtIn, sizeof builtIn)},
      {"IN_NoIni.dll", nullptr, "", std::string(builtIn, sizeof builtIn)},
      {"IN_Two.dll", "IN_Two.ini",
       IniText({{"TYP_1", "One"}, {"EXT_1", "GYM"}, {"TYP_4", "Two"}, {"EXT_4", "NSF;SPC"}}),
       std::string("GYM\0One\0NSF;SPC\0Two\0", 21)},
      // Without an extension the INI name is the library's with ".ini" appended.
      {"IN_Bare", "IN_Bare.ini", IniText({{"TYP_0", "Bare"}, {"EXT_0", "BAR"}}),
       std::string("BAR\0Bare\0", 10)},
  };
  for (const auto& c : cases) {
    if (c.ini) {
      ASSERT_TRUE(WriteWholeFile(dir_.Path() + c.ini, c.text));
    }
    LoadedModule module(dir_.Path() + c.library);
    ASSERT_TRUE(module.loaded()) << c.library;
    InputModule* record = module.Record();
    ASSERT_NE(nullptr, record) << c.library;
    EXPECT_EQ(c.list, std::string(record->fileExtensions, c.list.size())) << c.library;
  }
}


// The host's plug-in folder may lie below a folder whose name the ANSI code page cannot
// hold (a user name in another script; Hangul is in neither code page 1252 nor 932):
// the library still reads the INI file beside it, named after its own long name.
TEST_F(LoadedCopy, ALibraryInAFolderTheAnsiCodePageCannotNameReadsItsIniFile) {
  const wchar_t* folderName = L"\ud50c\ub7ec\uadf8\uc778";
  const struct {
    const wchar_t* library;
    const wchar_t* ini;
  } cases[] = {
      {L"IN_Wide.dll", L"IN_Wide.ini"},
      // Its short name is another (IN_ORV~1.DLL): the INI file is not named after that.
      {L"IN_Orvela.dll", L"IN_Orvela.ini"},
      {L"IN_\ud50c.dll", L"IN_\ud50c.ini"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(test::Utf8Of(c.library));
    // A folder of its own for each: the profile reader may keep files it has read.
    std::wstring folder =
        test::WideFolder(dir_.Path(), {std::wstring(folderName) + std::to_wstring(n++)});
    std::wstring library = folder + c.library;
    ASSERT_TRUE(CopyFileW(test::WideAscii(test::BuildBinPath("IN_Orvela.dll")).c_str(),
                          library.c_str(), FALSE));
    std::string ini = IniText({{"TYP_0", "Wide"}, {"EXT_0", "WID"}});
    ASSERT_TRUE(test::WriteWideFile(folder + c.ini, test::Bytes(ini.begin(), ini.end())));
    HMODULE handle = LoadLibraryW(library.c_str());
    ASSERT_NE(nullptr, handle);
    auto get = reinterpret_cast<InputModule* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(handle, "winampGetInModule2")));
    InputModule* record = get ? get() : nullptr;
    ASSERT_NE(nullptr, record);
    const char expected[] = "WID\0Wide\0";
    EXPECT_EQ(std::string(expected, sizeof expected),
              std::string(record->fileExtensions, sizeof expected));
    FreeLibrary(handle);
  }
}

}  // namespace
}  // namespace orvela
