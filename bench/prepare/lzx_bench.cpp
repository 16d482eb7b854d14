// LZX decoding throughput on large images from the test encoder, beside zlib's
// uncompress of the same output packed at zlib's default level and a plain memcpy of
// it. Every figure counts output bytes: output_MB=N/s is N * 10^6 bytes of output
// per second. Each benchmark runs in repetitions; the closing lines hold LZX decoding
// against zlib as the ratio of their median times, with its goal.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formats/lzx.h"
#include "lzx_bench_data.h"

namespace {

using orvela::bench::LzxDataSet;

constexpr int kRepetitions = 9;

void Report(benchmark::State& state, const LzxDataSet& set, size_t packedSize) {
  double bytes = static_cast<double>(set.plain.size());
  state.counters["output_MB"] =
      benchmark::Counter(bytes * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["ratio"] = bytes / static_cast<double>(packedSize);
}

void LzxDecode(benchmark::State& state, const LzxDataSet* set) {
  std::vector<uint8_t> out(set->plain.size());
  orvela::ByteView image(set->lzx.data(), set->lzx.size());
  uint32_t size = orvela::LzxUnpackedSize(image);
  if (size != set->plain.size()) {
    state.SkipWithError("the image does not announce its data's size");
    return;
  }
  for (auto _ : state) {
    orvela::LzxDecode(image, out.data(), size);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (out != set->plain) state.SkipWithError("the decoder is not byte-exact");
  Report(state, *set, set->lzx.size());
}

void ZlibUncompress(benchmark::State& state, const LzxDataSet* set) {
  std::vector<uint8_t> out(set->plain.size());
  for (auto _ : state) {
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &length, set->zlib.data(), static_cast<uLong>(set->zlib.size())) !=
        Z_OK) {
      state.SkipWithError("uncompress failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (out != set->plain) state.SkipWithError("zlib is not byte-exact");
  Report(state, *set, set->zlib.size());
}

void Memcpy(benchmark::State& state, const LzxDataSet* set) {
  std::vector<uint8_t> out(set->plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), set->plain.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, *set, set->plain.size());
}

// The console's report, keeping the median real time of each benchmark as well.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  const LzxDataSet* sets[] = {&orvela::bench::LzxBank(), &orvela::bench::LzxBody()};
  for (const LzxDataSet* set : sets) {
    std::string name = set->name;
    benchmark::RegisterBenchmark((name + "/lzx_decode").c_str(), LzxDecode, set)
        ->Repetitions(kRepetitions)
        ->DisplayAggregatesOnly();
    benchmark::RegisterBenchmark((name + "/zlib_uncompress").c_str(), ZlibUncompress, set)
        ->Repetitions(kRepetitions)
        ->DisplayAggregatesOnly();
    benchmark::RegisterBenchmark((name + "/memcpy").c_str(), Memcpy, set);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  const std::string how = "native, medians of " + std::to_string(kRepetitions) + " repetitions";
  for (const LzxDataSet* set : sets) {
    std::string name = set->name;
    auto lzx = reporter.medians.find(name + "/lzx_decode");
    auto zlib = reporter.medians.find(name + "/zlib_uncompress");
    if (lzx == reporter.medians.end() || zlib == reporter.medians.end()) continue;
    orvela::bench::PrintLzxRatio(*set, lzx->second, zlib->second, how.c_str());
  }
  return 0;
}
