// MDC conversion throughput beside a plain copy of the same file, in one run.
// The song is the one of mdc_bench_song.h. Goal: the conversion takes at most three
// times as long as the copy. Both start from the same file and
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

#include "formats/mdc_layout.h"
#include "mdc/convert.h"
#include "mdc/mdx_song.h"
#include "mdc_bench_song.h"
#include "platform/platform.h"
#include "prepare/scratch.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"

namespace {

using orvela::test::Bytes;

struct Setting {
  // TMPDIR: the scratch files and the copies
  orvela::test::TempFolder temp{"orvela-bench", orvela::test::TempFolder::Role::ProcessTemp};
  std::string input;
  Bytes song;
  size_t size = 0;
  Setting() {
    song = orvela::bench::LargestMdcSong();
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

// The same translation with every command taken the one-by-one way: what the fast way
// of notes, rests and fixed commands gains.
void BM_TranslateOneByOne(benchmark::State& state) {
  const Bytes& song = TheSetting().song;
  orvela::ByteView image(song.data(), song.size());
  orvela::MdcHeader header;
  if (!orvela::ReadMdcHeader(image, &header)) {
    state.SkipWithError("the song has no MDC header");
    return;
  }
  for (auto _ : state) {
    orvela::MdxWriter writer;
    writer.oneByOne = true;
    if (!orvela::WriteMdxSong(&writer, image, header, orvela::ByteView())) {
      state.SkipWithError("the song was not translated");
      break;
    }
    benchmark::DoNotOptimize(writer.bytes.get());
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
BENCHMARK(BM_TranslateOneByOne)->Unit(benchmark::kMicrosecond);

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
      orvela::bench::PrintMdcRatio(convert->second, copy->second, TheSetting().size, "");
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
