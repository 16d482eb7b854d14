/*
 * Writes the tracks of a song at random from its seed, one SongWriter to a track. Track asks Item
 * for pieces until the step budget is used up, and Item writes a sound, an event with a sound, or
 * a repeat filled by calling itself. They all append to the same track builder and draw from the
 * same generator, so one more or one fewer draw changes everything behind it. The steps they
 * return are an estimate that ends the loops, not the track's exact time.
 */
#include "support/mdx_timing_songs.h"

#include <string>
#include <vector>

#include "support/fixture_random.h"

namespace orvela::test {

namespace {

// Sound commands with their operands, as they stand between notes.
const std::vector<Bytes> kSounds = {
    {0xFD, 0x03}, {0xFC, 0x02}, {0xFB, 0x0C}, {0xFA}, {0xF9}, {0xF8, 0x07}, {0xF3, 0x00, 0x10},
    {0xF2, 0xFF, 0xF0}, {0xF0, 0x02}, {0xED, 0x01}, {0xE9, 0x04}, {0xEC, 0x81},
    {0xEB, 0x01, 0x00, 0x20, 0x00, 0x04}, {0xEA, 0x80}, {0xE7, 0x02, 1, 2, 3, 4, 5, 6},
    {0xE7, 0x03, 0x01}, {0xE7, 0x06, 0x02}};

class SongWriter {
 public:
  // Every track starts its generator elsewhere: seed 1 gives track 2 the value 977 + 262 + 7 =
  // 1246.
  SongWriter(uint32_t seed, int t, const MdxTimingMix& mix)
      : random_(seed * 977u + static_cast<uint32_t>(t) * 131u + 7u), t_(t), mix_(mix) {}

  Bytes Track() {
    // Stands ahead of the loop point, so looping back does not run this join again.
    if (t_ == 0 && mix_.tracks > 9) track_.JoinLateTracks();
    // One track in four starts its loop 1 to 30 steps late.
    if (random_.Below(4) == 0) track_.Rest(1 + random_.Below(30));
    track_.LoopPoint();
    // Item takes at least one step, so this ends; it may overshoot, as holds ignore the budget.
    unsigned steps = 0;
    while (steps < mix_.steps) steps += Item(mix_.steps - steps, 0);
    // With loops off, about one track in three ends and the others still loop.
    if (mix_.loops || random_.Below(3) != 0) {
      track_.LoopBack();
    } else {
      track_.End();
    }
    return track_.bytes();
  }

 private:
  uint8_t OtherTrack() { return static_cast<uint8_t>(random_.Below(static_cast<uint32_t>(mix_.tracks))); }

  // One rest or note with perhaps a sound command or tie in front; its steps.
  unsigned Sound(unsigned budget) {
    if (random_.Below(3) == 0) track_.Raw(kSounds[random_.Below(static_cast<uint32_t>(kSounds.size()))]);
    // The budget must be at least 1; the length is 1 to 48 steps and never above it.
    unsigned length = 1 + random_.Below(budget < 48 ? budget : 48);
    if (random_.Below(5) == 0) {
      track_.Rest(length);
    } else {
      if (random_.Below(6) == 0) track_.Raw({0xF7});
      track_.Note(static_cast<uint8_t>(0x80 + random_.Below(96)), length);
    }
    return length;
  }

  // Something that bears on time; the steps it takes, as far as they are known.
  unsigned Event() {
    // A kind the mix leaves out writes nothing; no other is drawn in its place.
    switch (random_.Below(6)) {
      case 0:
        if (!mix_.tempo) return 0;
        if (random_.Below(2) == 0) {
          track_.Tempo(static_cast<uint8_t>(150 + random_.Below(106)));
        } else {
          // On the OPM 0x12 is timer B and 0x11 belongs to timer A, so a quarter of these writes
          // miss the tempo register.
          track_.OpmWrite(random_.Below(4) == 0 ? 0x11 : 0x12, static_cast<uint8_t>(150 + random_.Below(106)));
        }
        return 0;
      case 1:
        if (!mix_.fades || random_.Below(4) != 0) return 0;
        track_.Fade(static_cast<uint8_t>(random_.Below(3) == 0 ? random_.Below(256) : random_.Below(24)));
        return 0;
      case 2:
        if (!mix_.sync) return 0;
        if (random_.Below(3) == 0) {
          track_.SyncWait();
        } else {
          track_.SyncSend(static_cast<uint8_t>(random_.Below(8) == 0 ? 16 + random_.Below(3) : OtherTrack()));
        }
        return 0;
      case 3: {
        if (!mix_.forTracks) return 0;
        uint8_t target = OtherTrack();
        // The tempo change and the sync send carried here come even when mix.tempo and mix.sync
        // are off.
        switch (random_.Below(5)) {
          case 0:
            track_.ForTrack(target, {static_cast<uint8_t>(random_.Below(64))});
            break;
          case 1:
            track_.ForTrack(target, {static_cast<uint8_t>(0x80 + random_.Below(96)), static_cast<uint8_t>(random_.Below(64))});
            break;
          case 2:
            track_.ForTrack(target, {0xFF, static_cast<uint8_t>(180 + random_.Below(70))});
            break;
          case 3:
            track_.ForTrack(target, {0xEF, OtherTrack()});
            break;
          default:
            track_.ForTrack(target, {0xFD, 0x01});
            break;
        }
        return 0;
      }
      case 4: {
        if (!mix_.holds) return 0;
        unsigned steps = 1 + random_.Below(40);
        track_.Hold(steps);
        return steps;
      }
      default:
        if (mix_.tracks > 9 && random_.Below(8) == 0) track_.JoinLateTracks();
        return 0;
    }
  }

  // A sound, an event, or a repeat of a few of them (nested up to twice, some with an
  // escape); its steps.
  unsigned Item(unsigned budget, int depth) {
    unsigned pick = random_.Below(10);
    // Below 8 no repeat is opened: four passes of budget 8 still leave a share of 8 / (2 * 4) = 1,
    // which Sound needs.
    if (pick < 5 || budget < 8) return Sound(budget);
    if (pick < 8 || depth == 2) return Event() + Sound(budget);
    uint8_t times = static_cast<uint8_t>(1 + random_.Below(4));
    unsigned share = budget / (2u * times);
    track_.RepeatStart(times);
    unsigned head = 0;
    for (unsigned n = 1 + random_.Below(4); n > 0 && head < share; --n) head += Item(share - head, depth + 1);
    unsigned tail = 0;
    if (random_.Below(3) == 0) {
      track_.RepeatEscape();
      tail = Sound(share);
    }
    track_.RepeatEnd();
    // The part behind the escape is missed on the last pass: head 10, tail 4 and 3 passes give 30
    // + 8 + 1 = 39.
    return head * times + tail * (times - 1u) + 1;
  }

  FixtureRandom random_;
  MdxTrackBuilder track_;
  int t_;
  // Only a reference: the mix must outlive the writer.
  const MdxTimingMix& mix_;
};

}  // namespace

Bytes GenerateTimingSong(uint32_t seed, const MdxTimingMix& mix) {
  int trackCount = mix.tracks > 9 ? 16 : 9;
  std::vector<Bytes> tracks;
  for (int t = 0; t < mix.tracks; ++t) tracks.push_back(SongWriter(seed, t, mix).Track());
  return MdxSongFile(tracks, trackCount, "Timing song " + std::to_string(seed) + "\r\n", "");
}

}  // namespace orvela::test
