// The one pseudo-random source of the fixture builders: xorshift32, so that a seed gives
// the same fixture bytes, damage and songs on every build and platform.
#pragma once
#include <cstdint>

namespace orvela::test {

class FixtureRandom {
 public:
  // xorshift32 stays at 0 for ever, so a seed of 0 starts from zeroSeed instead. Each
  // builder keeps its own zeroSeed: its fixtures for seed 0 stay what they were.
  explicit FixtureRandom(uint32_t seed, uint32_t zeroSeed = 0x9E3779B9u)
      : state_(seed ? seed : zeroSeed) {}

  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Below n, and 0 for n == 0 (no choice to make).
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

 private:
  uint32_t state_;
};

}  // namespace orvela::test
