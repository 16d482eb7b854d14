// Well-formed MDX songs of a given shape for the benchmark, the fuzz seeds and the end-
// to-end tests: tracks of notes and rests with the sound commands real songs carry
// between them, phrases in repeats (some with an escape), tempo changes, and one loop
// over the whole song that every track takes after the same number of steps.
#pragma once
#include <cstdint>
#include <vector>

#include "support/mdx_song_builder.h"

namespace orvela::test {

struct MdxSongShape {
  int tracks = 8;                // 1 to 16; 16-track files join tracks 9 on with E8
  unsigned loopSteps = 6000;     // of every track's loop: 86 s at the starting tempo
  bool tempoChanges = true;      // track 0 sets B between 196 and 205 now and then
  bool loops = true;             // false: every track ends instead of looping
};

Bytes GenerateMdxSong(uint32_t seed, const MdxSongShape& shape = {});

}  // namespace orvela::test
