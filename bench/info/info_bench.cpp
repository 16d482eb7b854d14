// GetFileInfo over a generated playlist of 10,000 files of mixed formats, beside the
// floor of opening each file and reading its first 128 bytes, in files per second.
// Packed GYMX files, which must be inflated, are measured apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "info/file_info.h"
#include "platform/platform.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"

namespace {

using namespace orvela;
using namespace orvela::test;

constexpr int kPlaylistFiles = 10000;
constexpr int kPackedGymxFiles = 1000;

// The generated files live as long as the program; the folder goes with them at exit.
struct Playlist {
  Playlist();
  TempFolder folder;
  std::vector<std::string> mixed;
  std::vector<std::string> packedGymx;
};

Playlist::Playlist() {
  // Ten seconds of a song with a register write per frame: the size of a short plain
  // GYM loop, a few kilobytes.
  const InfoBytes stream = GymStream(600);
  const InfoBytes formats[] = {
      MdxTitleFile("Opening theme\r\n"),
      MdcTitleFile(std::string("Stage 1\r\n")),
      NsfHeader("Adventure", 24, 1),
      SpcFile("Field", "Quest", "180"),
      stream,
      GymxFile("Zone", "Racer", stream, GymxSongData::Stored),
  };
  const char* const extensions[] = {"mdx", "mdc", "nsf", "spc", "gym", "gym"};
  constexpr int kFormats = sizeof formats / sizeof formats[0];
  for (int i = 0; i < kPlaylistFiles; ++i) {
    int f = i % kFormats;
    mixed.push_back(folder.Write("song" + std::to_string(i) + "." + extensions[f], formats[f]));
  }
  const InfoBytes packed = GymxFile("Zone", "Racer", stream, GymxSongData::Packed);
  for (int i = 0; i < kPackedGymxFiles; ++i) {
    packedGymx.push_back(folder.Write("packed" + std::to_string(i) + ".gym", packed));
  }
}

Playlist& ThePlaylist() {
  static Playlist playlist;
  return playlist;
}

void OpenAndRead128(benchmark::State& state) {
  const auto& files = ThePlaylist().mixed;
  uint8_t head[128];
  for (auto _ : state) {
    for (const auto& path : files) {
      File file = File::Open(path.c_str(), FileMode::ReadShareRead);
      uint32_t got = 0;
      file.Read(head, sizeof head, &got);
      benchmark::DoNotOptimize(got);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

void DescribePlaylist(benchmark::State& state, const std::vector<std::string>& files) {
  char title[kTitleSize];
  int length = 0;
  for (auto _ : state) {
    for (const auto& path : files) {
      GetFileInfo(path.c_str(), title, &length);
      benchmark::DoNotOptimize(length);
      benchmark::DoNotOptimize(title[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

void GetFileInfoMixed(benchmark::State& state) { DescribePlaylist(state, ThePlaylist().mixed); }
void GetFileInfoPackedGymx(benchmark::State& state) {
  DescribePlaylist(state, ThePlaylist().packedGymx);
}

BENCHMARK(OpenAndRead128)->Unit(benchmark::kMillisecond);
BENCHMARK(GetFileInfoMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(GetFileInfoPackedGymx)->Unit(benchmark::kMillisecond);

// Keeps the files-per-second figures so the comparison with the floor can be printed:
// each benchmark's own run, or the median when it is repeated.
class FloorReporter : public benchmark::ConsoleReporter {
 public:
  FloorReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates[run.run_name.function_name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ThePlaylist();  // generated before any measurement
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double floor = reporter.rates["OpenAndRead128"];
  double mixed = reporter.rates["GetFileInfoMixed"];
  double packed = reporter.rates["GetFileInfoPackedGymx"];
  if (floor > 0 && mixed > 0) {
    std::printf("\nfloor (open + read 128 bytes): %.0f files/s\n", floor);
    std::printf("GetFileInfo, mixed playlist:   %.0f files/s, %.2f times the floor's time"
                " (goal: at most 1.5)\n", mixed, floor / mixed);
    if (packed > 0) {
      std::printf("GetFileInfo, packed GYMX:      %.0f files/s, %.2f times the floor's time\n",
                  packed, floor / packed);
    }
  }
  benchmark::Shutdown();
  return 0;
}
