// How a fuzz target reports a broken invariant: as a finding, at the place it broke.
#pragma once

namespace orvela::fuzz {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace orvela::fuzz
