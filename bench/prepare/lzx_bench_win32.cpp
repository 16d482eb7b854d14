// LZX decoding beside zlib's uncompress in the i686 build, the one users run: a plain
// Windows program (Google Benchmark is native only), run under Wine:
//
//   cmake/wine-run <build>/bin/lzx_bench.exe [repetitions]
//
// Each repetition times LZX and zlib in turn, each decoding its image over and over for
// about 0.1 s, so both see the same load on a shared machine. Printed: the median time
// per decode of each, and LZX against zlib as the ratio of the medians, with its goal.
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/win32_timing.h"
#include "lzx_bench_data.h"
#include "formats/lzx.h"

namespace {

using orvela::bench::LzxDataSet;
using orvela::bench::Median;
using orvela::bench::TimePerCall;

bool Run(const LzxDataSet& set, int repetitions) {
  std::vector<uint8_t> out(set.plain.size());
  orvela::ByteView image(set.lzx.data(), set.lzx.size());
  uint32_t size = orvela::LzxUnpackedSize(image);
  if (size != set.plain.size()) {
    std::printf("%s: the image does not announce its data's size\n", set.name);
    return false;
  }
  bool zlibOk = true;
  auto lzx = [&] {
    orvela::LzxDecode(image, out.data(), size);
    return true;
  };
  auto zlib = [&] {
    uLongf length = static_cast<uLongf>(out.size());
    zlibOk = zlibOk && uncompress(out.data(), &length, set.zlib.data(),
                                  static_cast<uLong>(set.zlib.size())) == Z_OK;
    return true;
  };
  std::vector<double> lzxTimes;
  std::vector<double> zlibTimes;
  for (int r = 0; r < repetitions; ++r) {
    lzxTimes.push_back(TimePerCall(lzx));
    if (out != set.plain) {
      std::printf("%s: the decoder is not byte-exact\n", set.name);
      return false;
    }
    zlibTimes.push_back(TimePerCall(zlib));
    if (!zlibOk || out != set.plain) {
      std::printf("%s: zlib is not byte-exact\n", set.name);
      return false;
    }
  }
  double lzxMedian = Median(lzxTimes);
  double zlibMedian = Median(zlibTimes);
  std::printf("%s: lzx_decode %.1f us, zlib_uncompress %.1f us (%.0f MB/s and %.0f MB/s of output)\n",
              set.name, lzxMedian * 1e6, zlibMedian * 1e6, set.plain.size() / lzxMedian / 1e6,
              set.plain.size() / zlibMedian / 1e6);
  char how[64];
  std::snprintf(how, sizeof how, "i686 build, medians of %d repetitions", repetitions);
  orvela::bench::PrintLzxRatio(set, lzxMedian, zlibMedian, how);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = argc > 1 ? std::atoi(argv[1]) : 9;
  if (repetitions < 1) repetitions = 1;
  bool ok = Run(orvela::bench::LzxBank(), repetitions);
  ok = Run(orvela::bench::LzxBody(), repetitions) && ok;
  return ok ? 0 : 1;
}
