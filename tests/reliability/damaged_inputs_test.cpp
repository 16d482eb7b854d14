// Damaged files of every format the module reads, through every reader and preparer
// that takes them. Memory faults are the sanitizers' to catch; the checks here are the
// answers every input must get. The number of inputs tried, and of those that broke a
// check, go to <build>/figures/damaged_inputs.txt for the reliability summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "damaged_corpora.h"
#include "damaged_input_checks.h"
#include "settings/configuration.h"
#include "info/file_info.h"
#include "mdc/convert.h"
#include "nsf/nsf_song.h"
#include "prepare/gym_prepare.h"
#include "formats/lzx.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela {
namespace {

using test::Bytes;
using test::CorpusWorkspace;
using test::Fixtures;

size_t InputsTried = 0;
size_t InputsFailed = 0;

constexpr const char* kFiguresFile = "damaged_inputs.txt";

void WriteFigures(size_t tried, size_t failed) {
  const char* build = std::getenv("ORVELA_BUILD_DIR");
  if (!build || !*build) return;
  std::filesystem::path dir = std::filesystem::path(build) / "figures";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream out(dir / kFiguresFile, std::ios::trunc);
  out << "damaged=" << tried << "\n" << "findings=" << failed << "\n";
}

// Before the first test the figures say one finding: a run that never reaches its end
// (an input that crashed a reader, a sanitizer that stopped the process) is one. Once
// every test has run they are replaced by the real ones.
class DamagedInputFigures : public ::testing::Environment {
 public:
  void SetUp() override { WriteFigures(0, 1); }
  void TearDown() override { WriteFigures(InputsTried, InputsFailed); }
};
[[maybe_unused]] const auto* const kFigures =
    ::testing::AddGlobalTestEnvironment(new DamagedInputFigures);

void ResetModuleState() {
  DeleteAllScratch();
  LastNsfPath[0] = '\0';
  CurrentSongNumber = 1;
  SongCount = 1;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override { ResetModuleState(); }
  void TearDown() override { ResetModuleState(); }

  // Runs every input; the first findings are reported with the input that caused them.
  // preparedSlot, when given, is the scratch slot a successful preparation fills: the
  // corpus must reach both outcomes, or it only ever tests the early refusal.
  void Run(const test::DamagedInputs& corpus,
           const std::function<std::string(const Bytes&)>& tryOne,
           const char* preparedSlot = nullptr) {
    constexpr size_t kReported = 20;
    std::vector<std::string> findings;
    size_t prepared = 0;
    for (const auto& input : corpus) {
      std::string finding = tryOne(input.bytes);
      ++InputsTried;
      if (preparedSlot && preparedSlot[0] != '\0') ++prepared;
      if (finding.empty()) continue;
      ++InputsFailed;
      if (findings.size() < kReported) findings.push_back(input.name + ": " + finding);
    }
    std::string report;
    for (const auto& f : findings) report += "\n  " + f;
    EXPECT_TRUE(findings.empty()) << "inputs that broke a check (first " << kReported << "):"
                                  << report;
    if (preparedSlot) {
      EXPECT_GT(prepared, 0u) << "no input of the corpus was prepared";
      EXPECT_LT(prepared, corpus.size()) << "every input of the corpus was prepared";
    }
  }

  test::TempFolder temp_{"orvela-damaged", test::TempFolder::Role::ProcessTemp};
  CorpusWorkspace workspace_{temp_.Path()};
};

// The corpora start from files the readers take: damage to them reaches past the
// first check of each format.
TEST_F(BadInput, StartFromFilesTheReadersAccept) {
  const auto& f = Fixtures();
  char directory[kPathSize] = "";
  std::string song = workspace_.Put("song.mdx", f.plainSong);
  workspace_.Put(test::kCorpusBankName, f.packedBank);
  EXPECT_EQ(MdxScratchSlot, PrepareMdx(song.c_str(), directory, test::kNoSearchPaths));
  Bytes bank;
  EXPECT_TRUE(test::ReadFileBytes(PdxScratchSlot, &bank));
  EXPECT_EQ(f.plainBank, bank) << "the packed bank unpacks to the plain one";

  directory[0] = '\0';
  song = workspace_.Put("song.mdx", f.packedSong);
  workspace_.Put(test::kCorpusBankName, f.plainBank);
  EXPECT_EQ(MdxScratchSlot, PrepareMdx(song.c_str(), directory, test::kNoSearchPaths));
  EXPECT_EQ('\0', PdxScratchSlot[0]);

  ByteView image(f.lzxHandMade.data(), f.lzxHandMade.size());
  ASSERT_EQ(f.lzxUnpacked.size(), LzxUnpackedSize(image));
  Bytes unpacked(f.lzxUnpacked.size());
  LzxDecode(image, unpacked.data(), static_cast<uint32_t>(unpacked.size()));
  EXPECT_EQ(f.lzxUnpacked, unpacked);

  for (const Bytes* mdc : {&f.mdcSong, &f.mdcHandMade}) {
    directory[0] = '\0';
    song = workspace_.Put("song.mdc", *mdc);
    ASSERT_EQ(MdcScratchSlot, ConvertMdc(song.c_str(), directory, test::kNoSearchPaths));
    Bytes mdx;
    ASSERT_TRUE(test::ReadFileBytes(MdcScratchSlot, &mdx));
    test::MdxStructure structure;
    EXPECT_EQ("", test::CheckMdxStructure(mdx, &structure));
    EXPECT_NE(0u, structure.voiceCount);
  }

  for (const Bytes* gymx : {&f.gymxStored, &f.gymxPacked}) {
    std::string path = workspace_.Put("song.gym", *gymx);
    ASSERT_EQ(GymScratchSlot, PrepareGym(path.c_str()));
    Bytes stream;
    EXPECT_TRUE(test::ReadFileBytes(GymScratchSlot, &stream));
    EXPECT_EQ(f.gymStream, stream);
  }

  TakeNsfSong(workspace_.Put("song.nsf", f.nsf).c_str());
  EXPECT_EQ(2, CurrentSong());
  EXPECT_EQ(5, SongCount);

  // With song lengths on, the length walker times the songs the corpora start from.
  const std::pair<const char*, const Bytes*> timed[] = {
      {"song.mdx", &f.timedSong}, {"song.mdx", &f.timedPackedSong}, {"song.mdc", &f.mdcHandMade}};
  for (const auto& song : timed) {
    int computed = 0;
    DescribeFile(test::kLengthsOn, workspace_.Put(song.first, *song.second).c_str(), nullptr,
                 &computed);
    EXPECT_NE(kDefaultLengthMs, computed) << song.first;
    EXPECT_GT(computed, 0) << song.first;
  }

  char title[kTitleSize];
  int length = 0;
  DescribeFile(test::kLengthsOff, workspace_.Put("song.spc", f.spc).c_str(), title, &length);
  EXPECT_STREQ("Game [ Song ]", title);
  EXPECT_EQ(123000, length);
}

TEST_F(BadInput, MdxSongsWithPlainAndPackedBodies) {
  // A packed bank beside every song, so that songs naming it are rewritten too.
  const Bytes& bank = Fixtures().packedBank;
  Run(test::DamagedMdxSongs(),
      [&](const Bytes& song) { return test::TryMdxSong(workspace_, song, bank); }, MdxScratchSlot);
}

TEST_F(BadInput, PdxBanksBesideMdxAndMdcSongs) {
  const Bytes& mdx = Fixtures().plainSong;
  const Bytes& mdc = Fixtures().mdcHandMade;
  Run(test::DamagedPdxBanks(),
      [&](const Bytes& bank) {
        std::string finding = test::TryMdxSong(workspace_, mdx, bank);
        return finding.empty() ? test::TryMdcSong(workspace_, mdc, bank) : finding;
      },
      PdxScratchSlot);
}

TEST_F(BadInput, LzxImagesInMemory) { Run(test::DamagedLzxImages(), test::TryLzxImage); }

TEST_F(BadInput, MdcSongs) {
  const Bytes& bank = Fixtures().packedBank;
  Run(test::DamagedMdcSongs(),
      [&](const Bytes& song) { return test::TryMdcSong(workspace_, song, bank); }, MdcScratchSlot);
}

TEST_F(BadInput, GymAndGymxFiles) {
  Run(
      test::DamagedGymFiles(),
      [&](const Bytes& file) { return test::TryGymFile(workspace_, file); }, GymScratchSlot);
}

TEST_F(BadInput, NsfFiles) {
  Run(test::DamagedNsfFiles(),
      [&](const Bytes& file) { return test::TryNsfFile(workspace_, file); });
}

TEST_F(BadInput, SpcFiles) {
  Run(test::DamagedSpcFiles(),
      [&](const Bytes& file) { return test::TrySpcFile(workspace_, file); });
}

// Run only as the child of the test below: a run that stops short.
TEST(DamagedInputFiguresChild, DISABLED_StopsShort) { std::abort(); }

TEST(DamagedInputFigures, ARunThatStopsShortCountsAsAFinding) {
#ifdef _WIN32
  GTEST_SKIP() << "the child is started the native way";
#else
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) GTEST_SKIP() << "no path of this program";
  test::TempFolder build{"orvela-figures"};
  const std::string command = "ORVELA_BUILD_DIR='" + build.Path() + "' '" + self +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=DamagedInputFiguresChild.DISABLED_StopsShort"
                              " >/dev/null 2>&1";
  EXPECT_NE(0, std::system(command.c_str())) << "the child stops short";
  std::ifstream in(build.Path() + "figures/" + kFiguresFile);
  std::string line;
  long findings = -1;
  while (std::getline(in, line)) {
    if (line.compare(0, 9, "findings=") == 0) findings = std::strtol(line.c_str() + 9, nullptr, 10);
  }
  EXPECT_GE(findings, 1) << "a run that did not reach its end reports no finding";
#endif
}

}  // namespace
}  // namespace orvela
