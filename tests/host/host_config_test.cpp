// The "configure" button: an INI file that is there goes to the shell; a missing one,
// or one the shell finds no program for, gets one message naming where the module looks
// for it and the template in the zip. The shell and the message box are the test's own:
// under Wine the real shell would start an editor. Nothing is ever written.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/config.h"
#include "support/fixture_files.h"
#include "support/win32/standin_paths.h"

namespace orvela {
namespace {

using test::TempFolder;

struct ShellCall {
  void* parent;
  std::string path;
};
struct MessageCall {
  void* parent;
  std::string text;
  unsigned style;
};

// What the stand-ins saw, and what the shell is to answer.
std::vector<ShellCall> ShellCalls;
std::vector<MessageCall> Messages;
intptr_t ShellAnswer = 0;

intptr_t FakeShell(void* parent, const char* path) {
  ShellCalls.push_back({parent, path});
  return ShellAnswer;
}

void FakeMessage(void* parent, const char* text, unsigned style) {
  Messages.push_back({parent, text, style});
}

const ConfigCalls kFakeCalls = {FakeShell, FakeMessage};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellCalls.clear();
    Messages.clear();
  }

  TempFolder dir_{"orvela-config"};
  void* const parent_ = reinterpret_cast<void*>(0x1234);
};

TEST_F(ConfigTest, AnIniFileThatIsThereGoesToTheShellAndNothingIsShown) {
  std::string ini = dir_ / "IN_Orvela.ini";
  ASSERT_TRUE(test::WriteWholeFile(ini, "[MDXDRV]\r\n"));
  ShellAnswer = 42;
  OpenSettingsFile(parent_, ini.c_str(), kFakeCalls);
  ASSERT_EQ(ShellCalls.size(), 1u);
  EXPECT_EQ(ShellCalls[0].path, ini);
  EXPECT_EQ(ShellCalls[0].parent, parent_);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ConfigTest, WhatTheUserIsToldWhenTheFileCannotBeOpened) {
  struct Case {
    const char* what;
    bool fileThere;
    bool asDirectory;       // the INI's name taken by a folder
    intptr_t shellAnswer;
    bool shellAsked;
    const char* reason;     // a part of the message that says why
    unsigned icon;
  };
  const std::vector<Case> cases = {
      {"no INI file", false, false, 42, false, "There is no settings file", MB_ICONINFORMATION},
      {"a folder of the INI's name", false, true, 42, false, "There is no settings file",
       MB_ICONINFORMATION},
      {"no program for INI files", true, false, SE_ERR_NOASSOC, true, "no program is set to open it",
       MB_ICONWARNING},
      {"the file gone when the shell looks", true, false, ERROR_FILE_NOT_FOUND, true,
       "the shell answered 2", MB_ICONWARNING},
      {"access denied", true, false, SE_ERR_ACCESSDENIED, true, "the shell answered 5", MB_ICONWARNING},
      {"the highest failing answer", true, false, 32, true, "the shell answered 32", MB_ICONWARNING},
  };
  // Only where there is no settings file is the user told to copy the template there:
  // copied over a file of their own, it would take their settings away.
  const std::string kCopyThere = "copy it there";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    TempFolder folder{"orvela-config-case"};
    std::string ini = folder / "IN_Orvela.ini";
    if (c.fileThere) {
      ASSERT_TRUE(test::WriteWholeFile(ini, "[MDXDRV]\r\n"));
    }
    if (c.asDirectory) {
      ASSERT_TRUE(CreateDirectoryA(ini.c_str(), nullptr));
    }
    std::vector<std::string> before = folder.Files();
    ShellAnswer = c.shellAnswer;

    OpenSettingsFile(parent_, ini.c_str(), kFakeCalls);

    EXPECT_EQ(ShellCalls.size(), c.shellAsked ? 1u : 0u);
    ASSERT_EQ(Messages.size(), 1u);
    const MessageCall& m = Messages[0];
    EXPECT_EQ(m.parent, parent_);
    EXPECT_NE(m.text.find("\r\n" + ini + "\r\n"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find(c.reason), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("IN_Orvela.ini, comes in the module's zip"), std::string::npos) << m.text;
    EXPECT_EQ(m.style, static_cast<unsigned>(MB_OK) | c.icon);
    EXPECT_EQ(m.text.find(kCopyThere) != std::string::npos, !c.fileThere) << m.text;
    // The module writes nothing: no INI file appears, nothing else either.
    EXPECT_EQ(folder.Files(), before);
    if (!c.fileThere) {
      DWORD attributes = GetFileAttributesA(ini.c_str());
      EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    }
  }
}

// A folder name in the ANSI code page reaches the message byte for byte, and the user
// is told to copy the template under the name the module reads: a renamed library
// reads the INI file of its own name, not IN_Orvela.ini.
TEST_F(ConfigTest, TheMessageNamesThePathAsTheModuleHasIt) {
  const struct {
    std::string path;
    const char* name;
  } cases[] = {
      {dir_ / "IN_Other.ini", "IN_Other.ini"},  // a renamed library reads its own name
      {dir_ / "with space (x86)\\IN_Orvela.ini", "IN_Orvela.ini"},  // a folder not there
      {dir_ / "\x95\x5C\\IN_Orvela.ini", "IN_Orvela.ini"},  // Shift-JIS, trail byte 0x5C
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SetUp();
    OpenSettingsFile(parent_, c.path.c_str(), kFakeCalls);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].text.find("\r\n" + c.path + "\r\n"), std::string::npos) << Messages[0].text;
    EXPECT_NE(Messages[0].text.find(std::string("copy it there as ") + c.name + ","),
              std::string::npos)
        << Messages[0].text;
  }
  SetUp();
  OpenSettingsFile(parent_, "", kFakeCalls);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].text.find("could not tell the path of its own library"), std::string::npos);
  EXPECT_NE(Messages[0].text.find("copy it beside the library, named as the library"),
            std::string::npos)
      << Messages[0].text;
  EXPECT_TRUE(ShellCalls.empty());
}

}  // namespace
}  // namespace orvela
