// MDC conversion throughput beside a plain copy of the same file, in one run.
// The song is generated with all sixteen channels and long streams of every kind of
// command, as large as the 16-bit offsets of an MDX file allow. Goal: the conversion
// takes at most three times as long as the copy. Both start from the same file and
// write into the same temporary directory, deleting what the run before left there;
// the translation alone, in memory, shows how much of the conversion is not file work.
// With --benchmark_repetitions the ratio is taken from the medians. compare-builds,
// beside this file, runs an earlier build's mdc_bench and this one in turns and prints
// both builds' figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mdc/convert.h"
#include "platform/platform.h"
#include "prepare/scratch.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"

namespace {

using orvela::test::Bytes;

bool Translates(const Bytes& mdc) {
  std::vector<uint8_t> mdx;
  return orvela::TranslateMdcToMdx(orvela::ByteView(mdc.data(), mdc.size()), &mdx);
}

// The largest generated song whose translation still fits the MDX offsets.
Bytes LargestSong() {
  orvela::test::MdcSongShape shape;
  shape.voices = 32;
  Bytes best;
  for (size_t commands = 100; commands < 100000; commands += 50) {
    shape.commandsPerChannel = commands;
    Bytes song = orvela::test::GenerateMdcSong(2024, shape);
    if (!Translates(song)) break;
    best = song;
  }
  return best;
}

struct Setting {
  // TMPDIR: the scratch files and the copies
  orvela::test::TempFolder temp{"orvela-bench", orvela::test::TempFolder::Role::ProcessTemp};
  std::string input;
  Bytes song;
  size_t size = 0;
  Setting() {
    song = LargestSong();
    size = song.size();
    input = temp / "song.mdc";
    orvela::test::WriteFileBytes(input, song);
  }
};

// A static object, not a leaked one: its temporary directory goes when the program ends.
Setting& TheSetting() {
  static Setting setting;
  return setting;
}

void BM_ConvertMdc(benchmark::State& state) {
  Setting& s = TheSetting();
  char pdxDirectory[orvela::kPathSize] = "";
  const orvela::PdxSearchPathList noSearchPaths = {};
  for (auto _ : state) {
    const char* result = orvela::ConvertMdc(s.input.c_str(), pdxDirectory, noSearchPaths);
    if (result != orvela::MdcScratchSlot) {
      state.SkipWithError("the song was not converted");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  orvela::DeleteAllScratch();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size));
  state.counters["input_bytes"] = static_cast<double>(s.size);
}

void BM_TranslateInMemory(benchmark::State& state) {
  const Bytes& song = TheSetting().song;
  orvela::ByteView image(song.data(), song.size());
  for (auto _ : state) {
    std::vector<uint8_t> mdx;
    if (!orvela::TranslateMdcToMdx(image, &mdx)) {
      state.SkipWithError("the song was not translated");
      break;
    }
    benchmark::DoNotOptimize(mdx.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(song.size()));
}

// What any preparation costs at least: load the file, create a file in the temporary
// directory (the one of the run before deleted first), write it, close it.
void BM_PlainCopy(benchmark::State& state) {
  Setting& s = TheSetting();
  std::string target = s.temp / "copy.mdx";
  for (auto _ : state) {
    orvela::DeletePath(target.c_str());
    uint32_t size = 0;
    orvela::HeapBlock block = orvela::LoadWholeFile(s.input.c_str(), &size);
    orvela::File out = orvela::File::Open(target.c_str(), orvela::FileMode::CreateNewShareAll);
    if (!block || !orvela::WriteWhole(out, block.get(), size)) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  orvela::DeletePath(target.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size));
}

BENCHMARK(BM_ConvertMdc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateInMemory)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the conversion's time as a multiple of the copy's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::map<std::string, double>& times = medians_.empty() ? times_ : medians_;
    auto convert = times.find("BM_ConvertMdc");
    auto copy = times.find("BM_PlainCopy");
    if (convert != times.end() && copy != times.end() && copy->second > 0) {
      double ratio = convert->second / copy->second;
      std::printf("conversion takes %.2f times the plain copy of %zu bytes (goal: at most 3): %s\n",
                  ratio, TheSetting().size, ratio <= 3.0 ? "met" : "NOT met");
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
