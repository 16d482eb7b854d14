/*
 * Checks how a path is split at the dot of its file name and how an extension is matched against a
 * semicolon-separated list. Tables of cases drive most tests, and output buffers start with junk
 * so that a result never written shows up. The Shift_JIS test has to set the lead-byte code page
 * first, since that decides whether a 0x5C byte is a separator.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/paths.h"
#include "platform/platform.h"

namespace orvela {
namespace {

// The second field is the expected result: an extension for ExtensionOf, but the shortened path
// for StripExtension.
struct ExtensionCase {
  const char* path;
  const char* extension;
};

TEST(ExtensionOf, TakesTheTextBehindTheLastDotOfTheFileName) {
  const ExtensionCase cases[] = {
      {"C:\\music.old\\song", ""}, {"song.", ""},         {"song.tar.mdx", "mdx"},
      {"song", ""},                {"a/b.c/d", ""},       {"C:song.gym", "gym"},
      {"dir:x.y", "y"},            {"", ""},              {".mdx", "mdx"},
      {"C:\\m\\SONG.MDX", "MDX"},  {"x.a;b", "a;b"},
  };
  for (const auto& c : cases) {
    char ext[128] = "junk";
    EXPECT_TRUE(ExtensionOf(ext, sizeof ext, c.path));
    EXPECT_STREQ(c.extension, ext) << c.path;
  }
}

TEST(ExtensionOf, AnExtensionThatDoesNotFitIsInNoList) {
  char ext[4] = "zz";
  // Four bytes hold three characters and the NUL. "gymx" gives an empty result instead of a cut
  // "gym", which could match a list by mistake.
  EXPECT_FALSE(ExtensionOf(ext, sizeof ext, "song.gymx"));
  EXPECT_STREQ("", ext);
  EXPECT_TRUE(ExtensionOf(ext, sizeof ext, "song.gym"));
  EXPECT_FALSE(PathExtensionIn("song.abcd", ";abcd", 4));
  EXPECT_TRUE(PathExtensionIn("song.abc", ";abc", 4));
}

TEST(ShiftJis, TrailByte5CIsNoSeparator) {
  SetLeadByteCodePage(932);
  // 0x95 0x5C is one double-byte character; its trail byte must not end the name.
  char ext[128];
  // A \x escape takes in every hex digit that follows, so the character behind \x5C must not be
  // one; '.' and 'y' are not.
  const char path[] = "C:\\a\x95\x5C.mdx";
  ASSERT_TRUE(ExtensionOf(ext, sizeof ext, path));
  EXPECT_STREQ("mdx", ext);
  const char dotted[] = "C:\\dir.x\\b\x95\x5C";
  ASSERT_TRUE(ExtensionOf(ext, sizeof ext, dotted));
  EXPECT_STREQ("", ext);
  // "x.\x95\x5Cy": the 0x5C belongs to the character, so the dot still counts.
  const char trail[] = "x.\x95\x5Cy";
  ASSERT_TRUE(ExtensionOf(ext, sizeof ext, trail));
  EXPECT_STREQ("\x95\x5Cy", ext);
  char out[64];
  StripExtension(out, sizeof out, trail);
  EXPECT_STREQ("x", out);
}

TEST(StripExtension, DropsTheLastDotAndWhatFollows) {
  const ExtensionCase cases[] = {
      {"a.b.c", "a.b"},
      {"C:\\dir.x\\file", "C:\\dir.x\\file"},
      {"", ""},
      {"C:\\p\\IN_Orvela.dll", "C:\\p\\IN_Orvela"},
      {"song.", "song"},
      {"/x/y.z/w", "/x/y.z/w"},
  };
  for (const auto& c : cases) {
    char out[260] = "junk";
    StripExtension(out, sizeof out, c.path);
    EXPECT_STREQ(c.extension, out) << c.path;
  }
}

TEST(StripExtension, NeverWritesPastItsBuffer) {
  char out[8];
  out[7] = 'X';
  // Offers 6 of the 8 bytes: five letters and a NUL fill indexes 0 to 5, and the mark at index 7
  // must survive.
  StripExtension(out, 6, "abcdefghij.k");
  EXPECT_STREQ("abcde", out);
  EXPECT_EQ('X', out[7]);
}

struct ListCase {
  const char* ext;
  const char* list;
  int expected;
};

TEST(ExtensionInList, ComparesEntriesWithoutRegardToCase) {
  // An empty extension matches an empty entry that a semicolon follows, as in ";MDX" or
  // "MDX;;MDC". The end of "MDX;" and an empty list hold no such entry.
  const ListCase cases[] = {
      {"mdx", "MDX;MDC", 1}, {"mdc", "MDX;MDC", 1}, {"MD", "MDX", 0},
      {"mdx", "", 0},        {"", "", 0},           {"", ";MDX", 1},
      {"", "MDX;;MDC", 1},   {"", "MDX;", 0},       {"gym", "MDX;", 0},
      {"nsf", "NSF", 1},     {"mdxx", "MDX", 0},    {"mdx", "MDC;mdx;", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, ExtensionInList(c.ext, c.list)) << c.ext << " in " << c.list;
  }
}

}  // namespace
}  // namespace orvela
