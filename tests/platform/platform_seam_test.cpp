#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/platform.h"
#ifdef _WIN32
#include "platform/ansi_form_win32.h"
#endif

namespace orvela {
namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string TempDir() {
  char buffer[260];
  uint32_t n = TempDirectory(buffer, sizeof buffer);
  return std::string(buffer, n);
}

// A name in the temporary directory that no other run uses, absent at the start.
std::string FreshName(const char* stem) {
  static const unsigned run = std::random_device{}();
  static int counter = 0;
  std::string path = TempDir() + "orvela_seam_" + stem + "_" + std::to_string(run) + "_" +
                     std::to_string(++counter);
  DeletePath(path.c_str());
  return path;
}

TEST(TempDirectory, EndsWithASeparatorAndRefusesASmallBuffer) {
  std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(EndsWithSeparator(dir)) << dir;

  char small[4] = "xyz";
  EXPECT_EQ(0u, TempDirectory(small, sizeof small));
  EXPECT_STREQ("", small);
}

TEST(File, CreateNewWritesAReadableFileAndRefusesAnExistingName) {
  std::string path = FreshName("create");
  OpenStatus status = OpenStatus::Failed;
  {
    File created = File::Open(path.c_str(), FileMode::CreateNewShareAll, &status);
    ASSERT_TRUE(created.IsOpen());
    EXPECT_EQ(OpenStatus::Opened, status);
    uint32_t written = 0;
    ASSERT_TRUE(created.Write("0123456789", 10, &written));
    EXPECT_EQ(10u, written);
    // The same handle reads what it wrote once it has sought back.
    ASSERT_TRUE(created.SeekTo(4));
    char back[3] = {};
    uint32_t got = 0;
    ASSERT_TRUE(created.Read(back, 2, &got));
    EXPECT_EQ(2u, got);
    EXPECT_EQ(0, std::memcmp("45", back, 2));
  }

  File again = File::Open(path.c_str(), FileMode::CreateNewShareAll, &status);
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(OpenStatus::AlreadyExists, status);

  for (FileMode mode : {FileMode::ReadShareRead, FileMode::ReadShareReadSequential}) {
    File reader = File::Open(path.c_str(), mode, &status);
    ASSERT_TRUE(reader.IsOpen());
    uint32_t size = 0;
    ASSERT_TRUE(reader.Size(&size));
    EXPECT_EQ(10u, size);
    char all[16] = {};
    uint32_t got = 0;
    ASSERT_TRUE(reader.Read(all, sizeof all, &got));
    EXPECT_EQ(10u, got);  // a read past the end transfers what there is
    EXPECT_EQ(0, std::memcmp("0123456789", all, 10));
    // A read-only handle takes no writes.
    uint32_t written = 99;
    EXPECT_FALSE(reader.Write("x", 1, &written));
    EXPECT_EQ(0u, written);
  }
  EXPECT_TRUE(DeletePath(path.c_str()));
  EXPECT_FALSE(DeletePath(path.c_str()));
}

TEST(File, ReadOnlyOpensTakeExistingFilesOnly) {
  std::string path = FreshName("missing");
  OpenStatus status = OpenStatus::Opened;
  File missing = File::Open(path.c_str(), FileMode::ReadShareRead, &status);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(OpenStatus::Failed, status);
  // Nothing was created on the way.
  File created = File::Open(path.c_str(), FileMode::CreateNewShareAll, &status);
  EXPECT_EQ(OpenStatus::Opened, status);
  created.Close();
  DeletePath(path.c_str());
}

// The first byte of the file opened for reading at path, or '-' when none opens.
char FirstByteAt(const std::string& path) {
  File file = File::Open(path.c_str(), FileMode::ReadShareRead);
  char byte = '-';
  uint32_t got = 0;
  if (!file.IsOpen() || !file.Read(&byte, 1, &got) || got != 1) return '-';
  return byte;
}

void WriteByteFile(const std::string& path, char byte) {
  File file = File::Open(path.c_str(), FileMode::CreateNewShareAll);
  uint32_t written = 0;
  ASSERT_TRUE(file.IsOpen() && file.Write(&byte, 1, &written)) << path;
}

// Names differing only in case open as on Windows, where they always do, once turned on.
TEST(File, ReadsMatchNamesIgnoringCaseWhenTurnedOn) {
  std::string folder = FreshName("case") + "/";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  WriteByteFile(folder + "Bank.Pdx", 'b');
  const struct {
    const char* name;
    char first;  // '-': none opens
  } cases[] = {
      {"Bank.Pdx", 'b'}, {"BANK.PDX", 'b'}, {"bank.pdx", 'b'}, {"bank.pd", '-'}, {"bank", '-'},
  };
  SetFileNamesIgnoreCase(true);
  for (const auto& c : cases) EXPECT_EQ(c.first, FirstByteAt(folder + c.name)) << c.name;
#ifndef _WIN32
  // Where the folder holds several such names (Windows' cannot), the exact one, else
  // the first in byte order.
  WriteByteFile(folder + "Two.txt", 'w');
  WriteByteFile(folder + "TWO.txt", 'W');
  EXPECT_EQ('w', FirstByteAt(folder + "Two.txt"));
  EXPECT_EQ('W', FirstByteAt(folder + "two.txt"));
  // Off, as a process starts, names match exactly.
  ResetPlatform();
  EXPECT_EQ('b', FirstByteAt(folder + "Bank.Pdx"));
  EXPECT_EQ('-', FirstByteAt(folder + "BANK.PDX"));
#endif
  ResetPlatform();
  std::filesystem::remove_all(folder);
}

TEST(File, ClosedHandleRefusesEveryOperation) {
  File file;
  uint32_t n = 7;
  char byte = 0;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Read(&byte, 1, &n));
  EXPECT_EQ(0u, n);
  EXPECT_FALSE(file.Write(&byte, 1, &n));
  EXPECT_FALSE(file.SeekTo(0));
  EXPECT_FALSE(file.Size(&n));
}

#ifdef _WIN32
// Share modes are a Windows matter. A whole-file load shares reading only, so it must
// not open a file that a writer still holds, and the writer, sharing both, lets it
// read once the writer is gone.
TEST(File, ReadShareReadRefusesAFileOpenForWriting) {
  std::string path = FreshName("shared");
  File writer = File::Open(path.c_str(), FileMode::CreateNewShareAll);
  ASSERT_TRUE(writer.IsOpen());
  for (FileMode mode : {FileMode::ReadShareRead, FileMode::ReadShareReadSequential}) {
    OpenStatus status = OpenStatus::Opened;
    File reader = File::Open(path.c_str(), mode, &status);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(OpenStatus::Failed, status);
  }
  // Held by a reader that shares reading only, the file cannot be deleted either.
  writer.Close();
  File reader = File::Open(path.c_str(), FileMode::ReadShareRead);
  ASSERT_TRUE(reader.IsOpen());
  File second = File::Open(path.c_str(), FileMode::ReadShareRead);
  EXPECT_TRUE(second.IsOpen());
  EXPECT_FALSE(DeletePath(path.c_str()));
  reader.Close();
  second.Close();
  EXPECT_TRUE(DeletePath(path.c_str()));
}

// The temporary folder as the process environment names it, for as long as it lives.
class TemporaryFolderSetting {
 public:
  explicit TemporaryFolderSetting(const std::wstring& folder) {
    DWORD n = GetEnvironmentVariableW(L"TMP", saved_, MAX_PATH);
    had_ = n > 0 && n < MAX_PATH;
    SetEnvironmentVariableW(L"TMP", folder.c_str());
  }
  ~TemporaryFolderSetting() { SetEnvironmentVariableW(L"TMP", had_ ? saved_ : nullptr); }

 private:
  wchar_t saved_[MAX_PATH] = L"";
  bool had_ = false;
};

// A user name in another script puts the temporary folder outside the code page (932
// here): its ANSI form would hold '?' and name nothing, so a form that opens is given.
TEST(TempDirectory, AFolderNamedOutsideTheCodePageIsGivenByAFormThatOpens) {
  std::string base = TempDir();
  ASSERT_FALSE(base.empty());
  std::wstring folder = std::wstring(base.begin(), base.end()) + L"orvela_seam_\u0259 schwa_" +
                        std::to_wstring(GetCurrentProcessId()) + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  std::string dir;
  {
    TemporaryFolderSetting setting(folder);
    dir = TempDir();
  }
  EXPECT_TRUE(EndsWithSeparator(dir)) << dir;
  EXPECT_EQ(std::string::npos, dir.find('?')) << dir;
  std::string probe = dir + "probe.bin";
  {
    File made = File::Open(probe.c_str(), FileMode::CreateNewShareAll);
    EXPECT_TRUE(made.IsOpen()) << probe;
  }
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"probe.bin").c_str()));
  DeleteFileW((folder + L"probe.bin").c_str());
  RemoveDirectoryW(folder.c_str());
  // The folder as it is again afterwards.
  EXPECT_EQ(base, TempDir());
}

// A path goes to the ANSI functions only in a form that names the same file: nothing
// replaced, nothing cut. Windows with UTF-8 as its ANSI code page (its worldwide
// language option) holds every path exactly.
TEST(ExactCodePageForm, GivesOnlyFormsThatTurnBackIntoTheSameText) {
  struct Case {
    unsigned codePage;
    const wchar_t* text;
    bool exact;
    const char* bytes;  // the form, when exact
  };
  const Case cases[] = {
      {932, L"C:\\songs\\a.mdx", true, "C:\\songs\\a.mdx"},
      {932, L"C:\\\u66f2\\a.mdx", true, "C:\\\x8b\xc8\\a.mdx"},
      {932, L"C:\\\u0259.mdx", false, nullptr},
      {1252, L"C:\\caf\u00e9.mdx", true, "C:\\caf\xe9.mdx"},
      {1252, L"C:\\\u66f2.mdx", false, nullptr},
      {1252, L"C:\\\u0101.mdx", false, nullptr},  // a best fit ('a') names another file
      {CP_UTF8, L"C:\\songs\\a.mdx", true, "C:\\songs\\a.mdx"},
      {CP_UTF8, L"C:\\\u66f2\\\u0259.mdx", true, "C:\\\xe6\x9b\xb2\\\xc9\x99.mdx"},
      {CP_UTF8, L"C:\\\U0001F3B5.mdx", true, "C:\\\xf0\x9f\x8e\xb5.mdx"},
      {CP_UTF8, L"C:\\\xd800.mdx", false, nullptr},  // a lone surrogate has no UTF-8 form
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    char out[64] = "";
    const bool exact = ExactCodePageForm(c.codePage, c.text, out, sizeof out);
    EXPECT_EQ(c.exact, exact) << "case " << i;
    if (c.exact && exact) {
      EXPECT_STREQ(c.bytes, out) << "case " << i;
    }
  }
  // A form that does not fit is no form.
  char small[6] = "";
  EXPECT_FALSE(ExactCodePageForm(CP_UTF8, L"C:\\\u66f2.mdx", small, sizeof small));
  EXPECT_FALSE(ExactCodePageForm(932, L"C:\\songs.mdx", small, sizeof small));
}
#endif

TEST(CompareNoCase, EqualIgnoringCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"mdx", "MDX", true}, {"MdC", "mDc", true}, {"", "", true},    {"mdx", "mdc", false},
      {"md", "mdx", false}, {"mdx", "", false},   {"gym", "gym ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.equal, CompareNoCase(c.a, c.b) == 0) << c.a << " / " << c.b;
  }
}

TEST(IsLeadByte, FollowsShiftJis) {
  SetLeadByteCodePage(932);  // the Win32 side asks the system, set to 932 by the locale
  struct Case {
    unsigned char byte;
    bool lead;
  };
  const Case cases[] = {{0x81, true}, {0x9F, true}, {0xE0, true}, {0xFC, true},
                        {0x80, false}, {0xA0, false}, {0xDF, false}, {0xFD, false},
                        {0x5C, false}, {'A', false}, {0x00, false}};
  for (const auto& c : cases) EXPECT_EQ(c.lead, IsLeadByte(c.byte)) << int{c.byte};
}

#ifndef _WIN32
TEST(IsLeadByte, SingleByteCodePageHasNoLeadBytes) {
  SetLeadByteCodePage(1252);
  EXPECT_FALSE(IsLeadByte(0x81));
  EXPECT_FALSE(IsLeadByte(0xE0));
  ResetPlatform();  // and back to Shift-JIS, as a process starts
  EXPECT_TRUE(IsLeadByte(0x81));
}
#endif

}  // namespace
}  // namespace orvela
