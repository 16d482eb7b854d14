/*
 * Drives the converter's command-line entry point inside the test process and judges it by its
 * status, its messages and the files it leaves. Tests that convert write their inputs into the
 * fixture's temporary directory, hand the paths to Run, then look at messages_ and at the output.
 * SongNaming supplies the small two-track song that several of them share. Run replaces messages_,
 * so what one run said has to be checked before the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mdc2mdx.h"
#include "mdc_test_support.h"
#include "prepare/prepare_test_env.h"
#include "prepare/scratch.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

// The converter writes beside its input, in a fresh temporary directory; it must leave
// the scratch slots as empty as it found them.
class Mdc2MdxTest : public PrepareTest {
 protected:
  // Runs the converter in-process and keeps what it said.
  int Run(std::vector<std::string> args) {
    // The arguments start at index 1, as in a real main. The pointers borrow from args, a by-value
    // copy that lives until Run returns.
    std::vector<const char*> argv = {"mdc2mdx"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string log = temp_ / "messages.txt";
    std::FILE* messages = std::fopen(log.c_str(), "w");
    EXPECT_NE(nullptr, messages);
    int status = tools::RunMdc2Mdx(static_cast<int>(argv.size()), argv.data(), messages);
    // Closing flushes the buffered text, so it has to come before the log is read back.
    std::fclose(messages);
    Bytes said;
    ReadFileBytes(log, &said);
    messages_.assign(said.begin(), said.end());
    return status;
  }

  std::string messages_;
};

// Channel 0 ends in FE FF FB: read as a signed word, FF FB is -5, the length of the whole stream,
// so it loops to its first byte. Channel 16 ends in a zero word, the form without a loop. An empty
// bank still leaves hasPdxName set.
MdcSong SongNaming(const std::string& bank) {
  MdcSong song;
  song.hasTitle = true;
  song.title = BytesOf("User song\r\n");
  song.hasPdxName = true;
  song.pdxName = bank;
  song.tracks = {{0, Hex("3C 98 FE FF FB")}, {16, Hex("3C 30 18 18 FE 00 00")}};
  return song;
}

TEST_F(Mdc2MdxTest, WritesTheTranslationBesideTheInputKeepingThePdxName) {
  // A packed bank beside the song stays as it is: the converter unpacks nothing.
  Bytes bank = LzxEncode(PdxBank(2, 100));
  WriteFileBytes(temp_ / "bank.PDX", bank);
  Bytes mdc = MdcFile(SongNaming("bank"));
  // Two dots and an upper-case extension: only the last part may be replaced, giving Song.v2.mdx.
  std::string input = temp_ / "Song.v2.MDC";
  WriteFileBytes(input, mdc);
  ASSERT_EQ(tools::kMdc2MdxConverted, Run({input})) << messages_;
  EXPECT_EQ("", messages_);

  Bytes mdx = Contents(temp_ / "Song.v2.mdx");
  // The reference is the same song translated in memory, so a mismatch points at the file handling
  // around the translation. A mistake in the translation itself would appear on both sides.
  EXPECT_EQ(HexOf(TranslatedSong(mdc).mdx), HexOf(mdx));
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(mdx, &st));
  EXPECT_EQ("bank", std::string(st.pdxName.begin(), st.pdxName.end()));
  EXPECT_TRUE(Contents(temp_ / "bank.PDX") == bank);
  EXPECT_FALSE(FileExists(temp_ / "tmp_1.pdx"));
  EXPECT_FALSE(FileExists(temp_ / "tmp_1.mdx"));
  EXPECT_STREQ("", MdcScratchSlot);
}

TEST_F(Mdc2MdxTest, WritesANamedOutputAndReplacesWhatWasThere) {
  std::string input = temp_ / "in.mdc";
  std::string output = temp_ / "out.mdx";
  WriteFileBytes(input, MdcFile(SongNaming("")));
  // The old file is longer than the new song, so output written over it without truncation would
  // keep a tail of EE and stay 5000 bytes long.
  WriteFileBytes(output, Bytes(5000, 0xEE));
  ASSERT_EQ(tools::kMdc2MdxConverted, Run({input, output})) << messages_;
  Bytes mdx = Contents(output);
  EXPECT_EQ("", CheckMdxStructure(mdx));
  EXPECT_LT(mdx.size(), 5000u);
}

TEST_F(Mdc2MdxTest, DefaultOutputNames) {
  // The dot in "dir.x/song" belongs to the directory, so .mdx is appended there instead of
  // replacing everything after the dot.
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"song.mdc", "song.mdx"},
      {"song", "song.mdx"},
      {"dir.x/song", "dir.x/song.mdx"},
      {"a.b.mdc", "a.b.mdx"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.output, tools::DefaultMdxPath(c.input)) << c.input;
}

TEST_F(Mdc2MdxTest, RefusesWhatItCannotConvertWithAMessageAndNoOutput) {
  std::string notMdc = temp_ / "not.mdc";
  // An otherwise valid empty song: changing its third byte alone must be enough for a refusal.
  Bytes mdxBytes = MdcFile(MdcSong());
  mdxBytes[2] = 'X';
  WriteFileBytes(notMdc, mdxBytes);
  std::string tiny = temp_ / "tiny.mdc";
  Bytes empty = MdcFile(MdcSong());
  // The first 63 bytes are those of a valid song, so the length is the only reason to refuse it.
  WriteFileBytes(tiny, Bytes(empty.begin(), empty.begin() + 63));
  std::string huge = temp_ / "huge.mdc";
  MdcSong big;
  // A tiny input with a huge result: the 2^24 steps of one note take more output than 16-bit
  // offsets can reach.
  big.tracks = {{0, MdcStream().Note(60, 0, 1u << 24, 1u << 24).End().bytes()}};
  WriteFileBytes(huge, MdcFile(big));
  std::string good = temp_ / "good.mdc";
  WriteFileBytes(good, MdcFile(SongNaming("bank")));

  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // must not exist afterwards ("" = nothing to look at)
    const char* said;
  } cases[] = {
      {"not an MDC file", {notMdc}, temp_ / "not.mdx", "not an MDC file"},
      {"63 bytes", {tiny}, temp_ / "tiny.mdx", "not an MDC file"},
      {"missing input", {temp_ / "missing.mdc"}, temp_ / "missing.mdx", "cannot be read"},
      {"too large", {huge}, temp_ / "huge.mdx", "16-bit offsets"},
      {"unwritable output", {good, temp_ / ("no-such-dir" + std::string(1, Separator()) + "out.mdx")}, "", "cannot be written"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tools::kMdc2MdxFailed, Run(c.args)) << c.name;
    EXPECT_NE(std::string::npos, messages_.find(c.said)) << c.name << ": " << messages_;
    // Position 0 means the text begins with the program's name; finding it further on would not
    // do.
    EXPECT_EQ(0u, messages_.find("mdc2mdx: ")) << c.name;
    if (!c.output.empty()) {
      EXPECT_FALSE(FileExists(c.output)) << c.name;
    }
  }
}

TEST_F(Mdc2MdxTest, NeverOverwritesItsOwnInput) {
  Bytes mdc = MdcFile(SongNaming("bank"));
  std::string input = temp_ / "song.mdc";
  WriteFileBytes(input, mdc);
  // An MDC song named .mdx would get its own name as the default output.
  std::string misnamed = temp_ / "song.mdx";
  WriteFileBytes(misnamed, mdc);
  // The "." step makes the path's text differ while it names the same file, so comparing the two
  // strings would not notice the clash.
  std::string sameByAnotherPath = temp_.Path() + "." + Separator() + "song.mdc";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {input, input}, {misnamed}, {input, sameByAnotherPath}}) {
    EXPECT_EQ(tools::kMdc2MdxFailed, Run(args)) << args.back();
    EXPECT_NE(std::string::npos, messages_.find("is the input itself")) << messages_;
  }
  // The status alone is not enough: opening the output for writing before the check would already
  // have emptied the song.
  EXPECT_TRUE(Contents(input) == mdc);
  EXPECT_TRUE(Contents(misnamed) == mdc);
}

TEST_F(Mdc2MdxTest, AsksForItsArguments) {
  EXPECT_EQ(tools::kMdc2MdxUsage, Run({}));
  EXPECT_NE(std::string::npos, messages_.find("usage: mdc2mdx INPUT.mdc [OUTPUT.mdx]"));
  EXPECT_EQ(tools::kMdc2MdxUsage, Run({"a", "b", "c"}));
  // An empty input path counts as a missing argument, not as a file that cannot be read.
  EXPECT_EQ(tools::kMdc2MdxUsage, Run({""}));
}

}  // namespace
}  // namespace orvela::test
