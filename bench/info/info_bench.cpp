// GetFileInfo over a generated playlist of 10,000 files of mixed formats, beside the
// floor of opening each file and reading its first 128 bytes, in files per second.
// Packed GYMX files, which must be inflated, are measured apart, and so are MDX songs of
// about three minutes with computed lengths on (SongLoops=2), each walked through.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "info/file_info.h"
#include "info/mdx_length.h"
#include "platform/platform.h"
#include "settings/configuration.h"
#include "support/fixture_files.h"
#include "support/info_fixtures.h"
#include "support/mdx_song_generator.h"

namespace {

using namespace orvela;
using namespace orvela::test;

constexpr int kPlaylistFiles = 10000;
constexpr int kPackedGymxFiles = 1000;
constexpr int kTimedMdxFiles = 1000;
constexpr int kDistinctMdxSongs = 50;
constexpr int kTimedLoops = 2;
// The goal for a timed MDX song: at most this many times the floor's time per file.
constexpr double kTimedMdxGoal = 10;

// The generated files live as long as the program; the folder goes with them at exit.
struct Playlist {
  Playlist();
  TempFolder folder;
  std::vector<std::string> mixed;
  std::vector<std::string> packedGymx;
  std::vector<std::string> timedMdx;
  std::vector<InfoBytes> timedSongs;  // the distinct timed songs, in memory
  int shortestMs = 0;
  int longestMs = 0;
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
  // Eight tracks looping after 6300 steps with tempo changes: two loops are about
  // three minutes. Every third song has 13 tracks, joined by E8.
  std::vector<InfoBytes> songs;
  for (int i = 0; i < kDistinctMdxSongs; ++i) {
    MdxSongShape shape;
    shape.tracks = i % 3 == 0 ? 13 : 8;
    shape.loopSteps = 6300;
    songs.push_back(GenerateMdxSong(static_cast<uint32_t>(i + 1), shape));
  }
  timedSongs = songs;
  for (int i = 0; i < kTimedMdxFiles; ++i) {
    timedMdx.push_back(folder.Write("timed" + std::to_string(i) + ".mdx", songs[i % kDistinctMdxSongs]));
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

void DescribePlaylist(benchmark::State& state, const std::vector<std::string>& files,
                      const SongLengthSettings& lengths) {
  char title[kTitleSize];
  int length = 0;
  for (auto _ : state) {
    for (const auto& path : files) {
      GetFileInfo(lengths, path.c_str(), title, &length);
      benchmark::DoNotOptimize(length);
      benchmark::DoNotOptimize(title[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

// The module's default, and lengths on for the timed songs only: the other figures are
// those of the default.
const SongLengthSettings kLengthsOff;
const SongLengthSettings kTimed{kTimedLoops, 0};

void GetFileInfoMixed(benchmark::State& state) {
  DescribePlaylist(state, ThePlaylist().mixed, kLengthsOff);
}

void GetFileInfoTimedMdx(benchmark::State& state) {
  DescribePlaylist(state, ThePlaylist().timedMdx, kTimed);
}

// The lengths the timed songs report, to show they are what they are meant to be.
void MeasureTimedSongs(Playlist& playlist) {
  for (int i = 0; i < kDistinctMdxSongs; ++i) {
    int length = 0;
    GetFileInfo(kTimed, playlist.timedMdx[i].c_str(), nullptr, &length);
    if (i == 0 || length < playlist.shortestMs) playlist.shortestMs = length;
    if (i == 0 || length > playlist.longestMs) playlist.longestMs = length;
  }
}
// The walk alone, from song bytes in memory: what the length costs beyond the file's
// reads.
void WalkTimedSongs(benchmark::State& state) {
  const auto& songs = ThePlaylist().timedSongs;
  for (auto _ : state) {
    for (const auto& song : songs) {
      int length = 0;
      MdxSongLengthMs(ByteView(song.data(), song.size()), kTimedLoops, 0, &length);
      benchmark::DoNotOptimize(length);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(songs.size()));
}

void GetFileInfoPackedGymx(benchmark::State& state) {
  DescribePlaylist(state, ThePlaylist().packedGymx, kLengthsOff);
}

BENCHMARK(OpenAndRead128)->Unit(benchmark::kMillisecond);
BENCHMARK(GetFileInfoMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(GetFileInfoPackedGymx)->Unit(benchmark::kMillisecond);
BENCHMARK(GetFileInfoTimedMdx)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkTimedSongs)->Unit(benchmark::kMicrosecond);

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
  MeasureTimedSongs(ThePlaylist());  // generated before any measurement
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double floor = reporter.rates["OpenAndRead128"];
  double mixed = reporter.rates["GetFileInfoMixed"];
  double packed = reporter.rates["GetFileInfoPackedGymx"];
  double timed = reporter.rates["GetFileInfoTimedMdx"];
  double walked = reporter.rates["WalkTimedSongs"];
  if (floor > 0 && mixed > 0) {
    std::printf("\nfloor (open + read 128 bytes): %.0f files/s\n", floor);
    std::printf("GetFileInfo, mixed playlist:   %.0f files/s, %.2f times the floor's time"
                " (goal: at most 1.5)\n", mixed, floor / mixed);
    if (packed > 0) {
      std::printf("GetFileInfo, packed GYMX:      %.0f files/s, %.2f times the floor's time\n",
                  packed, floor / packed);
    }
    if (timed > 0) {
      const Playlist& playlist = ThePlaylist();
      double times = floor / timed;
      std::printf("GetFileInfo, MDX timed to %d loops (%.1f to %.1f s): %.0f files/s, %.2f times"
                  " the floor's time (goal: at most %.0f): %s\n",
                  kTimedLoops, playlist.shortestMs / 1000.0, playlist.longestMs / 1000.0, timed,
                  times, kTimedMdxGoal, times <= kTimedMdxGoal ? "met" : "NOT met");
    }
    if (walked > 0) {
      std::printf("of which the walk alone, in memory: %.1f us per song, %.2f times the floor's"
                  " time\n", 1e6 / walked, floor / walked);
    }
  }
  benchmark::Shutdown();
  return 0;
}
