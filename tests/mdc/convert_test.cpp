#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/configuration.h"
#include "mdc/convert.h"
#include "mdc_test_support.h"
#include "prepare/prepare_test_env.h"
#include "prepare/scratch.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {
namespace {

#ifdef _WIN32
constexpr const char* kBankOnDisk = "BANK.PDX";  // names match without regard to case
#else
constexpr const char* kBankOnDisk = "bank.PDX";
#endif

// Each conversion runs in a fresh temporary directory (where the scratch files land),
// with no PDX search paths and empty scratch slots; the songs lie in a folder of their
// own, so that the temporary directory holds nothing but scratch files.
class ConvertMdcTest : public PrepareTest {
 protected:
  void SetUp() override {
    PrepareTest::SetUp();
    songDir_ = Directory("songs");
  }

  std::string WriteSong(const Bytes& mdc, const std::string& name = "song.mdc") {
    std::string path = songDir_ + name;
    WriteFileBytes(path, mdc);
    return path;
  }

  // Converts and, when it succeeded, reads the MDX and checks its structure.
  const char* Convert(const std::string& path, Bytes* mdx = nullptr) {
    const char* result = ConvertMdc(path.c_str(), pdxDirectory_, searchPaths_);
    if (result == MdcScratchSlot) {
      Bytes bytes;
      EXPECT_TRUE(ReadFileBytes(MdcScratchSlot, &bytes));
      EXPECT_EQ("", CheckMdxStructure(bytes));
      if (mdx) *mdx = bytes;
    }
    return result;
  }

  std::string songDir_;
  char pdxDirectory_[kPathSize] = "";
};

TEST_F(ConvertMdcTest, WritesTheTranslationToTheMdcScratchFile) {
  MdcSongShape shape;
  shape.commandsPerChannel = 60;
  Bytes mdc = GenerateMdcSong(7, shape);
  std::string path = WriteSong(mdc);
  Bytes mdx;
  EXPECT_EQ(MdcScratchSlot, Convert(path, &mdx));
  EXPECT_EQ(temp_ / "tmp_1.mdx", std::string(MdcScratchSlot));
  EXPECT_EQ(HexOf(TranslatedSong(mdc).mdx), HexOf(mdx)) << "the file holds the translation";
  EXPECT_STREQ("", pdxDirectory_);

  // The next conversion deletes the file of the one before and takes its name again.
  EXPECT_EQ(MdcScratchSlot, Convert(WriteSong(MdcFile(MdcSong()), "empty.mdc"), &mdx));
  EXPECT_EQ(72u, mdx.size());
  EXPECT_EQ(std::vector<std::string>{"tmp_1.mdx"}, TempFiles());
}

// The play-length reader translates in memory what the driver gets on disk: both must
// be the same bytes, and fail alike, for every kind of song (no bank lies beside these
// songs, so the name stays the song's own).
TEST_F(ConvertMdcTest, TheFileHoldsTheInMemoryTranslationByteForByte) {
  MdcSongShape generated;
  generated.pdxName = "bank";
  generated.voices = 6;
  MdcSong titled;
  titled.hasTitle = true;
  titled.title = BytesOf("Title\r\n");
  titled.tracks = {{16, Hex("3C 98 C4 05 C9 05 FE FF F9")}, {0, Hex("88 02 00 3C 98 89 00 00 FE 00 00")}};
  MdcSong huge;
  huge.tracks = {{0, MdcStream().Note(60, 0, 1u << 24, 1u << 24).End().bytes()}};
  uint8_t noise[700];
  uint32_t state = 99;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 23);
  Bytes notMdc = MdcFile(MdcSong());
  notMdc[0] = 'X';
  const struct {
    const char* name;
    Bytes mdc;
    bool converts;
  } cases[] = {
      {"generated, every kind of command", GenerateMdcSong(11, generated), true},
      {"title, ADPCM channel, repeat, loop", MdcFile(titled), true},
      {"empty song", MdcFile(MdcSong()), true},
      {"shaped bytes", MdcShapedInput(noise, sizeof noise), true},
      {"beyond the reach of the offsets", MdcFile(huge), false},
      {"no MDC song", notMdc, false},
  };
  for (const auto& c : cases) {
    Bytes inMemory;
    EXPECT_EQ(c.converts, TranslateMdcToMdx(ByteView(c.mdc.data(), c.mdc.size()), &inMemory)) << c.name;
    std::string path = WriteSong(c.mdc);
    Bytes onDisk;
    const char* result = Convert(path, &onDisk);
    EXPECT_EQ(c.converts, result == MdcScratchSlot) << c.name;
    if (c.converts) {
      EXPECT_EQ(HexOf(inMemory), HexOf(onDisk)) << c.name;
    }
  }
}

// Only the module's conversion hands the name to a 260-byte buffer; the translation in
// memory writes any name.
TEST_F(ConvertMdcTest, ANameTooLongForTheBankSearchStillTranslatesInMemory) {
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = std::string(300, 'n');
  Bytes mdc = MdcFile(song);
  Bytes mdx;
  ASSERT_TRUE(TranslateMdcToMdx(ByteView(mdc.data(), mdc.size()), &mdx));
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(mdx, &st));
  EXPECT_EQ(song.pdxName, std::string(st.pdxName.begin(), st.pdxName.end()));
  std::string path = WriteSong(mdc);
  EXPECT_EQ(path.c_str(), Convert(path));
}

TEST_F(ConvertMdcTest, FilesThatAreNoMdcSongAreHandedBackWithNothingLeftBehind) {
  Bytes full = MdcFile(MdcSong());
  Bytes short63(full.begin(), full.begin() + 63);
  Bytes mdx = full;
  mdx[2] = 'X';
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"63 bytes", short63}, {"magic MDX 1A", mdx}, {"empty file", {}}};
  for (const auto& c : cases) {
    std::string path = WriteSong(c.bytes);
    EXPECT_EQ(path.c_str(), Convert(path)) << c.name << ": the path itself comes back";
    EXPECT_STREQ("", MdcScratchSlot) << c.name;
    EXPECT_TRUE(TempFiles().empty()) << c.name;
  }
  std::string missing = songDir_ + "missing.mdc";
  EXPECT_EQ(missing.c_str(), Convert(missing));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ConvertMdcTest, APackedBankIsUnpackedAndTheSongNamesItsScratchFile) {
  Bytes bank = PdxBank(4, 300, 3);
  WriteFileBytes(songDir_ + kBankOnDisk, LzxEncode(bank));
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = "bank";
  song.tracks = {{0, Hex("3C 98 FE 00 00")}};
  Bytes mdx;
  ASSERT_EQ(MdcScratchSlot, Convert(WriteSong(MdcFile(song)), &mdx));
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(mdx, &st));
  EXPECT_EQ("tmp_1.pdx", std::string(st.pdxName.begin(), st.pdxName.end()));
  EXPECT_EQ(temp_.Path(), std::string(pdxDirectory_));
  Bytes unpacked;
  ASSERT_TRUE(ReadFileBytes(temp_ / "tmp_1.pdx", &unpacked));
  EXPECT_TRUE(unpacked == bank);
}

TEST_F(ConvertMdcTest, APlainBankKeepsItsNameAndIsFoundBesideTheSong) {
  WriteFileBytes(songDir_ + kBankOnDisk, PdxBank(2, 100));
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = "bank";
  Bytes mdx;
  ASSERT_EQ(MdcScratchSlot, Convert(WriteSong(MdcFile(song)), &mdx));
  MdxStructure st;
  ASSERT_EQ("", CheckMdxStructure(mdx, &st));
  EXPECT_EQ("bank", std::string(st.pdxName.begin(), st.pdxName.end()));
  EXPECT_EQ(songDir_, std::string(pdxDirectory_));
  EXPECT_EQ(std::vector<std::string>{"tmp_1.mdx"}, TempFiles());
}

TEST_F(ConvertMdcTest, APdxNameThatDoesNotFitItsBufferFailsTheConversion) {
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = std::string(259, 'n');
  EXPECT_EQ(MdcScratchSlot, Convert(WriteSong(MdcFile(song))));  // 259 bytes still fit
  song.pdxName = std::string(260, 'n');
  std::string path = WriteSong(MdcFile(song));
  EXPECT_EQ(path.c_str(), Convert(path));
  EXPECT_STREQ("", MdcScratchSlot);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ConvertMdcTest, ASongBeyondTheReachOfItsOffsetsIsHandedBackAndItsBankDeleted) {
  WriteFileBytes(songDir_ + kBankOnDisk, LzxEncode(PdxBank(2, 200)));
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = "bank";
  song.tracks = {{0, MdcStream().Note(60, 0, 1u << 24, 1u << 24).End().bytes()}};
  std::string path = WriteSong(MdcFile(song));
  EXPECT_EQ(path.c_str(), Convert(path));
  EXPECT_STREQ("", MdcScratchSlot);
  EXPECT_STREQ("", PdxScratchSlot);
  EXPECT_STREQ("", pdxDirectory_);
  EXPECT_TRUE(TempFiles().empty());
}

// A full disk: a scratch file that could not be written whole is never handed on. A
// cut song would play wrong; a song naming a cut bank would play without its samples.
TEST_F(ConvertMdcTest, ScratchFilesWrittenShortAreNotHandedOn) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit is a native process setting";
#else
  const Bytes bank = PdxBank(4, 300, 3);
  WriteFileBytes(songDir_ + kBankOnDisk, LzxEncode(bank));
  MdcSong song;
  song.hasPdxName = true;
  song.pdxName = "bank";
  song.tracks = {{0, Hex("3C 98 FE 00 00")}};
  const std::string path = WriteSong(MdcFile(song));
  Bytes whole;
  ASSERT_EQ(MdcScratchSlot, Convert(path, &whole));
  DeleteAllScratch();
  ASSERT_LT(whole.size() + 16, bank.size()) << "the limit below must fall between them";
  struct Case {
    const char* name;
    size_t limit;
    bool converted;  // the song written whole, naming its bank as it lies beside it
  };
  const Case cases[] = {
      {"nothing fits", 16, false},
      {"only the song fits", whole.size() + 8, true},
  };
  for (const Case& c : cases) {
    pdxDirectory_[0] = '\0';
    const char* result;
    {
      FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Active());
      result = ConvertMdc(path.c_str(), pdxDirectory_, searchPaths_);
    }
    EXPECT_STREQ("", PdxScratchSlot) << c.name;
    if (c.converted) {
      ASSERT_EQ(MdcScratchSlot, result) << c.name;
      Bytes mdx;
      ASSERT_TRUE(ReadFileBytes(MdcScratchSlot, &mdx)) << c.name;
      MdxStructure st;
      ASSERT_EQ("", CheckMdxStructure(mdx, &st)) << c.name;
      EXPECT_EQ("bank", std::string(st.pdxName.begin(), st.pdxName.end())) << c.name;
      EXPECT_EQ(songDir_, std::string(pdxDirectory_)) << c.name;
      EXPECT_EQ(std::vector<std::string>{"tmp_1.mdx"}, TempFiles()) << c.name;
    } else {
      EXPECT_EQ(path.c_str(), result) << c.name;
      EXPECT_STREQ("", MdcScratchSlot) << c.name;
      EXPECT_STREQ("", pdxDirectory_) << c.name;
      EXPECT_TRUE(TempFiles().empty()) << c.name;
    }
    DeleteAllScratch();
  }
#endif
}

}  // namespace
}  // namespace orvela::test
