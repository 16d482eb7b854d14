#include "support/mdx_song_generator.h"

#include <string>

#include "support/fixture_random.h"

namespace orvela::test {

namespace {

// The commands between notes that only shape the sound, with their operand counts.
struct SoundCommand {
  uint8_t command;
  int operands;
};
constexpr SoundCommand kSoundCommands[] = {
    {0xFD, 1}, {0xFC, 1}, {0xFB, 1}, {0xF8, 1}, {0xF3, 2}, {0xFA, 0}, {0xF9, 0}, {0xED, 1},
};

// One phrase: notes and rests of 6 to 48 steps, some tied, with sound commands between.
// Answers the phrase's steps.
unsigned AddPhrase(MdxTrackBuilder& track, FixtureRandom& random, unsigned budget) {
  unsigned steps = 0;
  unsigned notes = 4 + random.Below(8);
  for (unsigned n = 0; n < notes && steps < budget; ++n) {
    if (random.Below(3) == 0) {
      const SoundCommand& sound = kSoundCommands[random.Below(8)];
      track.Raw({sound.command});
      for (int i = 0; i < sound.operands; ++i) track.Raw({static_cast<uint8_t>(random.Below(128))});
    }
    unsigned length = 6 * (1 + random.Below(8));
    if (length > budget - steps) length = budget - steps;
    if (random.Below(6) == 0) {
      track.Rest(length);
    } else {
      if (random.Below(5) == 0) track.Raw({0xF7});
      track.Note(static_cast<uint8_t>(0x80 + random.Below(96)), length);
    }
    steps += length;
  }
  return steps;
}

Bytes GenerateTrack(int t, uint32_t seed, const MdxSongShape& shape, bool joinsLateTracks) {
  FixtureRandom random(seed * 31u + static_cast<uint32_t>(t) + 1);
  MdxTrackBuilder track;
  if (joinsLateTracks) track.JoinLateTracks();
  track.Raw({0xFD, static_cast<uint8_t>(8 + random.Below(8)), 0xFC, 0x03});  // voice, pan
  track.LoopPoint();
  unsigned steps = 0;
  while (steps < shape.loopSteps) {
    if (t == 0 && shape.tempoChanges && random.Below(3) == 0) {
      track.Tempo(static_cast<uint8_t>(196 + random.Below(10)));
    }
    unsigned left = shape.loopSteps - steps;
    uint8_t times = static_cast<uint8_t>(2 + random.Below(3));
    if (left < 40 * times) {
      steps += AddPhrase(track, random, left);
      continue;
    }
    // A phrase in a repeat; with an escape, the part behind it is left out on the last
    // pass. The budget keeps the whole repeat inside what is left of the loop.
    track.RepeatStart(times);
    unsigned head = AddPhrase(track, random, left / (2 * times));
    unsigned tail = 0;
    if (random.Below(2) == 0) {
      track.RepeatEscape();
      tail = AddPhrase(track, random, left / (2 * times));
    }
    track.RepeatEnd();
    steps += head * times + tail * (times - 1u);
  }
  if (shape.loops) {
    track.LoopBack();
  } else {
    track.End();
  }
  return track.bytes();
}

}  // namespace

Bytes GenerateMdxSong(uint32_t seed, const MdxSongShape& shape) {
  int trackCount = shape.tracks > 9 ? 16 : 9;
  std::vector<Bytes> tracks;
  for (int t = 0; t < shape.tracks; ++t) {
    tracks.push_back(GenerateTrack(t, seed, shape, t == 0 && trackCount == 16));
  }
  return MdxSongFile(tracks, trackCount, "Generated song " + std::to_string(seed) + "\r\n",
                     "bank");
}

}  // namespace orvela::test
