// The real mdc2mdx program, run by the test command between the two halves of this
// program: one writes the song it converts, the other looks at what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mdc_test_support.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

std::string SmokeDirectory() {
  const char* dir = std::getenv("MDC2MDX_SMOKE_DIR");
  return dir ? std::string(dir) + "/" : std::string();
}

Bytes SmokeSong() {
  MdcSongShape shape;
  shape.pdxName = "smoke";
  return GenerateMdcSong(42, shape);
}

TEST(Smoke, WriteSong) {
  ASSERT_FALSE(SmokeDirectory().empty());
  MakeDirectory(SmokeDirectory());
  // Outputs of an earlier run must not stand in for this run's.
  for (const char* stale : {"song.mdx", "named.mdx", "not-mdc.mdx"}) {
    std::remove((SmokeDirectory() + stale).c_str());
  }
  WriteFileBytes(SmokeDirectory() + "song.mdc", SmokeSong());
  WriteFileBytes(SmokeDirectory() + "not-mdc.mdc", BytesOf("MDX\x1A and more, but no MDC song at all........"));
}

TEST(Smoke, CheckOutput) {
  ASSERT_FALSE(SmokeDirectory().empty());
  Bytes expected = TranslatedSong(SmokeSong()).mdx;
  for (const char* name : {"song.mdx", "named.mdx"}) {
    Bytes mdx;
    ASSERT_TRUE(ReadFileBytes(SmokeDirectory() + name, &mdx)) << name;
    EXPECT_EQ("", CheckMdxStructure(mdx)) << name;
    EXPECT_TRUE(mdx == expected) << name;
  }
  EXPECT_FALSE(FileExists(SmokeDirectory() + "not-mdc.mdx"));
}

}  // namespace
}  // namespace orvela::test
