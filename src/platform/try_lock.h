// The module's one kind of lock between its own threads: a 32-bit word, 1 = free,
// taken by an atomic exchange with 0 that returns 1, released by an exchange with 1.
// A caller that finds it taken never blocks on it; what it does instead is its own.
#pragma once
#include <atomic>
#include <cstdint>

namespace orvela {

struct TryLock {
  std::atomic<int32_t> word{1};

  bool Take() { return word.exchange(0) == 1; }
  void Release() { word.exchange(1); }
  bool IsFree() const { return word.load() != 0; }
};

static_assert(sizeof(TryLock) == 4, "one 32-bit word");

}  // namespace orvela
