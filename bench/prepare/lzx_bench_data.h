// What both LZX benchmarks (Google Benchmark natively, the timing program of the i686
// build under Wine) decode, and the goals they are held to: a 1 MiB sample bank and a
// 256 KiB song body from the test encoder, beside zlib's uncompress of the same bytes
// packed at zlib's default level.
#pragma once
#include <cstdio>
#include <utility>

#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"

namespace orvela::bench {

using test::Bytes;

struct LzxDataSet {
  const char* name;
  Bytes plain;
  Bytes lzx;
  Bytes zlib;
  // LZX decoding must be at least this many times as fast as zlib's uncompress.
  double goal;
};

inline LzxDataSet MakeLzxDataSet(const char* name, Bytes plain, double goal) {
  LzxDataSet set;
  set.name = name;
  set.lzx = test::LzxEncode(plain);
  set.zlib = test::ZlibPack(plain);
  set.plain = std::move(plain);
  set.goal = goal;
  return set;
}

inline const LzxDataSet& LzxBank() {
  static const LzxDataSet set =
      MakeLzxDataSet("bank_1MiB", test::PdxBank(96, (1u << 20) / 96 - 8, 21), 2.0);
  return set;
}
inline const LzxDataSet& LzxBody() {
  static const LzxDataSet set = MakeLzxDataSet("body_256KiB", test::MdxBody(256u << 10, 22), 5.0);
  return set;
}

// One line per data set: zlib's time over LZX's, the goal, and whether it is met.
inline void PrintLzxRatio(const LzxDataSet& set, double lzxSeconds, double zlibSeconds,
                          const char* how) {
  double ratio = zlibSeconds / lzxSeconds;
  std::printf("%s: LZX decoding %.2fx zlib's uncompress (%s; goal at least %.1fx): %s\n",
              set.name, ratio, how, set.goal, ratio >= set.goal ? "met" : "NOT met");
}

}  // namespace orvela::bench
