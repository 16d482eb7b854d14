// MDX songs that exercise everything that bears on a song's time, for holding the
// length walker to the reference sequencer: tempo changes by FF and by an OPM write,
// fades started and restarted, sync sends and waits, counters set for other tracks and
// commands carried for them (E7 04), holds (E7 05), late tracks joined by E8, nested
// repeats with escapes, loops and ends, on 1 to 16 tracks. Songs follow their seed alone.
#pragma once
#include <cstdint>

#include "support/mdx_song_builder.h"

namespace orvela::test {

struct MdxTimingMix {
  int tracks = 8;          // 1 to 16; more than 9 makes a 16-track file, joined by E8
  unsigned steps = 1500;   // about this many steps per track before its loop or end
  bool tempo = true;       // FF b and FE 12 b
  bool fades = false;      // E7 01 n
  bool sync = false;       // EF n and EE
  bool forTracks = false;  // E7 04 t ...
  bool holds = false;      // E7 05 n
  bool loops = true;       // false: some tracks end instead of looping
};

Bytes GenerateTimingSong(uint32_t seed, const MdxTimingMix& mix);

}  // namespace orvela::test
