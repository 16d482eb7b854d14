#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/bounded.h"
#include "platform/platform.h"
#include "settings/file_kind.h"
#include "settings/paths.h"

namespace orvela {
namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

// Under Wine the lead-byte test asks the system, whose ANSI code page the test's locale
// makes 932; natively the seam is set to the same.
class ShiftJisPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLeadByteCodePage(932);
    ASSERT_TRUE(IsLeadByte(0x95)) << "these cases need code page 932";
  }
};

TEST_F(ShiftJisPaths, ExtensionOfTakesTheTextBehindTheLastDotOfTheFileName) {
  const PathCase cases[] = {
      {"C:\\music.old\\song", ""},
      {"song.", ""},
      {"song.tar.mdx", "mdx"},
      {"song", ""},
      {"a/b.c/d", ""},
      {"C:song.gym", "gym"},
      {"dir:x.y", "y"},
      {"", ""},
      {".mdx", "mdx"},
      {"C:\\m\\SONG.MDX", "MDX"},
      {"x.a;b", "a;b"},
      // 0x95 0x5C is one character: its trail byte ends no directory name.
      {"C:\\a\x95\x5C.mdx", "mdx"},
      {"C:\\dir.x\\b\x95\x5C", ""},
      {"x.\x95\x5Cy", "\x95\x5Cy"},
      {"C:\\\x95\x5C.x\x95\x5C", "x\x95\x5C"},
      // A lead byte right before the end has no trail byte to take along.
      {"a.b\x95", "b\x95"},
  };
  for (const auto& c : cases) {
    char ext[128] = "junk";
    EXPECT_TRUE(ExtensionOf(ext, sizeof ext, c.path)) << c.path;
    EXPECT_STREQ(c.expected, ext) << c.path;
  }
}

struct SeparatorCase {
  const char* path;
  size_t directoryPart;
  bool endsWithSeparator;
};

TEST_F(ShiftJisPaths, SeparatorsAreSingleByteCharactersNeverTrailBytes) {
  const SeparatorCase cases[] = {
      {"", 0, false},
      {"song.mdx", 0, false},
      {"C:\\m\\song.mdx", 5, false},
      {"C:", 2, true},
      {"/usr/pdx/", 9, true},
      {"a\\b/c:d", 6, false},
      // 0x83 0x5C and 0x95 0x5C are one character each.
      {"C:\\\x83\x5C", 3, false},
      {"C:\\\x83\x5C\\", 6, true},
      {"C:\\\x95\x5C\\\x83\x5C.mdx", 6, false},
      {"\x95\x5C\x95\x5C", 0, false},
      // A lead byte right before the end is a byte of its own.
      {"C:\\\x95", 3, false},
      {"\\\x95\\", 1, false},  // 0x95 takes the last backslash along
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.directoryPart, DirectoryPartLength(c.path)) << c.path;
    EXPECT_EQ(c.endsWithSeparator, EndsWithPathSeparator(c.path)) << c.path;
  }
}

TEST_F(ShiftJisPaths, ExtensionThatDoesNotFitIsLeftEmptyAndInNoList) {
  char ext[8];
  std::memset(ext, 'X', sizeof ext);
  EXPECT_FALSE(ExtensionOf(ext, 4, "song.gymx"));
  EXPECT_STREQ("", ext);
  EXPECT_EQ(std::string(4, 'X'), std::string(ext + 4, 4));  // nothing past the 4 bytes
  EXPECT_TRUE(ExtensionOf(ext, 4, "song.gym"));
  EXPECT_STREQ("gym", ext);
  EXPECT_EQ(std::string(4, 'X'), std::string(ext + 4, 4));

  // The callers take the extension into 128-byte buffers, then ask a list.
  auto inList = [](const std::string& path, const char* list) {
    char extension[kTextSize];
    return ExtensionOf(extension, sizeof extension, path.c_str()) &&
           ExtensionInList(extension, list) == 1;
  };
  EXPECT_TRUE(inList("C:\\x\\SONG.Mdx", "MDX"));
  // Those buffers hold an extension of 127 characters. One more is in no list, not even
  // as the empty extension that a list beginning with ';' holds.
  std::string longest(127, 'm');
  EXPECT_TRUE(inList("song." + longest, longest.c_str()));
  std::string tooLong = "song." + longest + "m";
  EXPECT_FALSE(inList(tooLong, ";"));
  EXPECT_TRUE(inList("song", ";MDX"));  // no extension meets an empty entry
}

TEST_F(ShiftJisPaths, TheKindListNamesEachKindByItsExtensionIgnoringCase) {
  const struct {
    std::string path;
    FileKind kind;
  } cases[] = {
      {"C:\\m\\song.mdx", FileKind::Mdx},
      {"SONG.MDC", FileKind::Mdc},
      {"a.Nsf", FileKind::Nsf},
      {"a.spc", FileKind::Spc},
      {"C:\\dir.mdx\\a.gym", FileKind::Gym},
      {"a.gymx", FileKind::Other},
      {"a.mdx.bak", FileKind::Other},
      {"C:\\dir.mdx\\song", FileKind::Other},
      {"\x95\x5C.mdx", FileKind::Mdx},  // a trail byte 0x5C ends no directory name
      {"a." + std::string(127, 'm'), FileKind::Other},
      {"a." + std::string(128, 'm'), FileKind::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, KindOfPath(c.path.c_str())) << c.path;

  // One row per kind; only NSF files hold several songs.
  for (const FileKindInfo& info : kFileKinds) {
    EXPECT_EQ(&info, KindInfo(info.kind)) << info.name;
    EXPECT_EQ(info.kind, KindOfExtension(info.extensions)) << info.name;
    EXPECT_EQ(info.kind == FileKind::Nsf, info.multiSong) << info.name;
  }
  EXPECT_EQ(nullptr, KindInfo(FileKind::Other));
}

TEST_F(ShiftJisPaths, StripExtensionDropsTheLastDotAndWhatFollows) {
  const PathCase cases[] = {
      {"a.b.c", "a.b"},
      {"C:\\dir.x\\file", "C:\\dir.x\\file"},
      {"", ""},
      {"C:\\p\\IN_Orvela.dll", "C:\\p\\IN_Orvela"},
      {"song.", "song"},
      {"/x/y.z/w", "/x/y.z/w"},
      {"C:x.y", "C:x"},
      {"C:\\a.b\x95\x5C", "C:\\a"},
      {"C:\\a.b\\\x95\x5C", "C:\\a.b\\\x95\x5C"},
  };
  for (const auto& c : cases) {
    char out[260] = "junk";
    EXPECT_TRUE(StripExtension(out, sizeof out, c.path)) << c.path;
    EXPECT_STREQ(c.expected, out) << c.path;
  }
}

TEST_F(ShiftJisPaths, StripExtensionNeverWritesPastItsBuffer) {
  char out[8];
  std::memset(out, 'X', sizeof out);
  // The result "abcdefghij" would need 11 bytes: nothing of it is kept.
  EXPECT_FALSE(StripExtension(out, 6, "abcdefghij.k"));
  EXPECT_STREQ("", out);
  EXPECT_EQ('X', out[1]);
  EXPECT_EQ('X', out[7]);
  // Only the part that stays has to fit.
  EXPECT_TRUE(StripExtension(out, 6, "abcde.longextension"));
  EXPECT_STREQ("abcde", out);
  EXPECT_EQ('X', out[6]);
  EXPECT_FALSE(StripExtension(out, 0, "a"));
}

struct ListCase {
  const char* ext;
  const char* list;
  int expected;
};

TEST(ExtensionInList, ComparesEntriesWithoutRegardToCase) {
  const std::string longEntry(130, 'm');
  const std::string cutEntry(127, 'm');
  const std::string longList = "MDX;" + longEntry;
  const ListCase cases[] = {
      {"mdx", "MDX;MDC", 1},   {"mdc", "MDX;MDC", 1},    {"MD", "MDX", 0},
      {"mdx", "", 0},          {"", "", 0},              {"", ";MDX", 1},
      {"", "MDX;;MDC", 1},     {"", "MDX;", 0},          {"gym", "MDX;", 0},
      {"nsf", "NSF", 1},       {"mdxx", "MDX", 0},       {"mdx", "MDC;mdx;", 1},
      {"MDX", ";", 0},         {"", ";", 1},             {"mdx", " MDX", 0},
      // An entry past 127 characters is no entry: its first 127 do not match.
      {cutEntry.c_str(), longList.c_str(), 0},
      {"mdx", longList.c_str(), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, ExtensionInList(c.ext, c.list))
        << "[" << c.ext << "] in [" << c.list << "]";
  }
}

}  // namespace
}  // namespace orvela
