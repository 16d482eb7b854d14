// The song both MDC benchmarks convert: generated with all sixteen channels and long
// streams of every kind of command, as large as the 16-bit offsets of an MDX file
// allow; and the goal they hold the conversion to.
#pragma once
#include <cstdio>
#include <vector>

#include "mdc/convert.h"
#include "support/mdc_builder.h"

namespace orvela::bench {

// The conversion takes at most this many times as long as a plain copy of its file.
constexpr double kMdcGoal = 3.0;

inline bool MdcTranslates(const test::Bytes& mdc) {
  std::vector<uint8_t> mdx;
  return TranslateMdcToMdx(ByteView(mdc.data(), mdc.size()), &mdx);
}

inline test::Bytes LargestMdcSong() {
  test::MdcSongShape shape;
  shape.voices = 32;
  test::Bytes best;
  for (size_t commands = 100; commands < 100000; commands += 50) {
    shape.commandsPerChannel = commands;
    test::Bytes song = test::GenerateMdcSong(2024, shape);
    if (!MdcTranslates(song)) break;
    best = song;
  }
  return best;
}

inline void PrintMdcRatio(double convert, double copy, size_t bytes, const char* how) {
  const double ratio = convert / copy;
  std::printf("conversion takes %.2f times the plain copy of %zu bytes (goal: at most %.0f%s%s): %s\n",
              ratio, bytes, kMdcGoal, how[0] ? "; " : "", how, ratio <= kMdcGoal ? "met" : "NOT met");
}

}  // namespace orvela::bench
