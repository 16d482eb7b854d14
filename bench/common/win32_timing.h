// Timing for the plain Windows benchmark programs (Google Benchmark is native only):
// each work is run over and over for about 0.1 s at a time, in turns with the others it
// is compared with, so that all see the same load on a shared machine.
#pragma once
#include <windows.h>

#include <algorithm>
#include <vector>

namespace orvela::bench {

inline double Seconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Seconds per call of work, over as many calls as fill about 0.1 s; negative when a
// call answers false.
template <typename Work>
double TimePerCall(Work work) {
  constexpr double kSpan = 0.1;
  long calls = 0;
  double start = Seconds();
  double now = start;
  do {
    if (!work()) return -1;
    ++calls;
    now = Seconds();
  } while (now - start < kSpan);
  return (now - start) / static_cast<double>(calls);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace orvela::bench
