// The version resource of each shipped program, read back the way Windows' file
// properties read it. The programs are those in ORVELA_RELEASE_DIR (the unpacked zip,
// when the zip's check runs this), else the build's bin/.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

std::string ProgramPath(const std::string& name) {
  const char* dir = std::getenv("ORVELA_RELEASE_DIR");
  if (!dir || !*dir) return BuildBinPath(name);
  std::string path = WindowsPathOf(dir);
  if (path.back() != '\\') path += '\\';
  return path + name;
}

struct VersionInfo {
  bool found = false;
  std::vector<char> block;

  // A string of the U.S. English, Unicode table, or "" when there is none.
  std::string Text(const char* name) {
    char query[128];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", name);
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&value), &length) ||
        !value) {
      return "";
    }
    return std::string(value);
  }

  // The binary file version as "a.b.c.d".
  std::string FixedFileVersion() {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof *fixed || fixed->dwSignature != 0xFEEF04BD) {
      return "";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
                  fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                  fixed->dwFileVersionLS & 0xFFFF);
    return text;
  }
};

VersionInfo ReadVersionInfo(const std::string& path) {
  VersionInfo info;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return info;
  info.block.resize(size);
  info.found = GetFileVersionInfoA(path.c_str(), 0, size, info.block.data()) != 0;
  return info;
}

TEST(VersionResource, EveryShippedProgramCarriesTheProjectVersionAndItsNames) {
  const struct {
    const char* file;
    const char* description;
  } cases[] = {
      {"IN_Orvela.dll", "IN_Orvela input module for MDX, MDC, GYM, NSF and SPC music"},
      {"mdc2mdx.exe", "MDC to MDX song converter"},
      {"orvela-info.exe", "Titles and lengths of music files as IN_Orvela reports them"},
  };
  for (const auto& c : cases) {
    std::string path = ProgramPath(c.file);
    VersionInfo info = ReadVersionInfo(path);
    ASSERT_TRUE(info.found) << path << " has no version resource";
    EXPECT_EQ(std::string(ORVELA_VERSION) + ".0", info.FixedFileVersion()) << c.file;
    EXPECT_EQ(ORVELA_VERSION, info.Text("FileVersion")) << c.file;
    EXPECT_EQ(ORVELA_VERSION, info.Text("ProductVersion")) << c.file;
    EXPECT_EQ("IN_Orvela", info.Text("ProductName")) << c.file;
    EXPECT_EQ(c.file, info.Text("OriginalFilename"));
    EXPECT_EQ(c.description, info.Text("FileDescription")) << c.file;
    EXPECT_NE(std::string::npos, info.Text("LegalCopyright").find("The IN_Orvela authors"))
        << c.file;
  }
}

}  // namespace
}  // namespace orvela::test
