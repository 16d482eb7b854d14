// LZX decoding throughput on large images from the test encoder, beside zlib's
// uncompress of the same output packed at zlib's default level and a plain memcpy of
// it. Every figure counts output bytes: output_MB=N/s is N * 10^6 bytes of output
// per second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/lzx.h"
#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"

namespace {

using orvela::test::Bytes;

struct DataSet {
  Bytes plain;
  Bytes lzx;
  Bytes zlib;
};

DataSet Make(Bytes plain) {
  DataSet set;
  set.lzx = orvela::test::LzxEncode(plain);
  set.zlib = orvela::test::ZlibPack(plain);
  set.plain = std::move(plain);
  return set;
}

// A 1 MiB bank of 96 samples and a 256 KiB song body.
const DataSet& Bank() {
  static const DataSet set = Make(orvela::test::PdxBank(96, (1u << 20) / 96 - 8, 21));
  return set;
}
const DataSet& Body() {
  static const DataSet set = Make(orvela::test::MdxBody(256u << 10, 22));
  return set;
}

void Report(benchmark::State& state, const DataSet& set, size_t packedSize) {
  double bytes = static_cast<double>(set.plain.size());
  state.counters["output_MB"] =
      benchmark::Counter(bytes * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["ratio"] = bytes / static_cast<double>(packedSize);
}

void LzxDecode(benchmark::State& state, const DataSet* set) {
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

void ZlibUncompress(benchmark::State& state, const DataSet* set) {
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

void Memcpy(benchmark::State& state, const DataSet* set) {
  std::vector<uint8_t> out(set->plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), set->plain.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, *set, set->plain.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("bank_1MiB/lzx_decode", LzxDecode, &Bank());
  benchmark::RegisterBenchmark("bank_1MiB/zlib_uncompress", ZlibUncompress, &Bank());
  benchmark::RegisterBenchmark("bank_1MiB/memcpy", Memcpy, &Bank());
  benchmark::RegisterBenchmark("body_256KiB/lzx_decode", LzxDecode, &Body());
  benchmark::RegisterBenchmark("body_256KiB/zlib_uncompress", ZlibUncompress, &Body());
  benchmark::RegisterBenchmark("body_256KiB/memcpy", Memcpy, &Body());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
