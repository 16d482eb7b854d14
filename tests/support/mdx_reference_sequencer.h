// A plain model of the X68000 sequencer, to hold the length walker to: one step at a
// time, every track's counter counted down in every step, nothing skipped and nothing
// read ahead. It is written from the sequencer's timing rules alone and keeps its own
// names and constants, so a shortcut the walker takes cannot hide in both.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace orvela::test {

// The bounds within which the walk must end (commands in one read, commands in all,
// song time in units of 256 microseconds).
struct ReferenceLimits {
  uint64_t commandsPerRead = 100000;
  uint64_t commandsInAll = 5000000;
  uint64_t songUnits = 7031250;
};

// The length in milliseconds of the MDX song in file (an unpacked body), timed to its
// loops-th loop count plus fadeMs or to its end; nothing when the song gives no length.
std::optional<int> ReferenceMdxLengthMs(const std::vector<uint8_t>& file, int loops, int fadeMs,
                                        const ReferenceLimits& limits = {});

}  // namespace orvela::test
