// MDC conversion beside a plain copy of its file in the i686 build, the one users run:
// a plain Windows program (Google Benchmark is native only), run under Wine:
//
//   cmake/wine-run <build>/bin/mdc_bench.exe [repetitions]
//
// Each repetition times the conversion, the copy and the translation in memory (the
// fast way and the one-by-one way) in turn, each over and over for about 0.1 s, so all
// see the same load on a shared machine. Printed: the median time of each, and the
// conversion against the copy as the ratio of the medians, with its goal.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win32_timing.h"
#include "formats/mdc_layout.h"
#include "mdc/convert.h"
#include "mdc/mdx_song.h"
#include "mdc_bench_song.h"
#include "platform/platform.h"
#include "prepare/scratch.h"
#include "support/fixture_files.h"
#include "support/prepare_fixtures.h"

int main(int argc, char** argv) {
  using orvela::bench::Median;
  using orvela::bench::TimePerCall;
  int repetitions = argc > 1 ? std::atoi(argv[1]) : 9;
  if (repetitions < 1) repetitions = 1;
  namespace t = orvela::test;
  // TMP and TEMP: the scratch files and the copies
  t::TempFolder temp("orvela-bench", t::TempFolder::Role::ProcessTemp);
  const t::Bytes song = orvela::bench::LargestMdcSong();
  const std::string input = temp.Write("song.mdc", song);
  const std::string copy = temp / "copy.mdx";
  orvela::ByteView image(song.data(), song.size());
  orvela::MdcHeader header;
  if (song.empty() || !orvela::ReadMdcHeader(image, &header)) {
    std::printf("no song to convert\n");
    return 1;
  }

  char pdxDirectory[orvela::kPathSize] = "";
  const orvela::PdxSearchPathList noSearchPaths = {};
  auto convert = [&] {
    return orvela::ConvertMdc(input.c_str(), pdxDirectory, noSearchPaths) == orvela::MdcScratchSlot;
  };
  auto plainCopy = [&] {
    orvela::DeletePath(copy.c_str());
    uint32_t size = 0;
    orvela::HeapBlock block = orvela::LoadWholeFile(input.c_str(), &size);
    orvela::File out = orvela::File::Open(copy.c_str(), orvela::FileMode::CreateNewShareAll);
    return block && orvela::WriteWhole(out, block.get(), size);
  };
  auto translate = [&](bool oneByOne) {
    orvela::MdxWriter writer;
    writer.oneByOne = oneByOne;
    return orvela::WriteMdxSong(&writer, image, header, orvela::ByteView()) && !writer.failed;
  };

  std::vector<double> times[4];
  for (int r = 0; r < repetitions; ++r) {
    times[0].push_back(TimePerCall(convert));
    times[1].push_back(TimePerCall(plainCopy));
    times[2].push_back(TimePerCall([&] { return translate(false); }));
    times[3].push_back(TimePerCall([&] { return translate(true); }));
    for (const auto& series : times) {
      if (series.back() < 0) {
        std::printf("a conversion, copy or translation failed\n");
        return 1;
      }
    }
  }
  orvela::DeleteAllScratch();
  orvela::DeletePath(copy.c_str());
  const double convertMedian = Median(times[0]);
  const double copyMedian = Median(times[1]);
  std::printf("convert_mdc %.1f us, plain_copy %.1f us, translate_in_memory %.1f us, "
              "translate_one_by_one %.1f us (%zu bytes)\n",
              convertMedian * 1e6, copyMedian * 1e6, Median(times[2]) * 1e6, Median(times[3]) * 1e6,
              song.size());
  char how[64];
  std::snprintf(how, sizeof how, "i686 build, medians of %d repetitions", repetitions);
  orvela::bench::PrintMdcRatio(convertMedian, copyMedian, song.size(), how);
  return 0;
}
