// The length walker against the plain reference sequencer (every counter counted down
// in every step): on songs that bring tempo changes, fades, sync, counters set for other
// tracks and late tracks together, at several loop counts and fade settings; on the
// songs the benchmark and the end-to-end tests use; on songs whose tracks share bytes;
// and on damaged copies of all of them. Each pair of answers must be equal, a length or
// none alike.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "info/mdx_length.h"
#include "support/damaged_inputs.h"
#include "support/mdx_reference_sequencer.h"
#include "support/mdx_song_builder.h"
#include "support/mdx_song_generator.h"
#include "support/mdx_timing_songs.h"

namespace orvela {
namespace {

using test::Bytes;
using test::MdxTimingMix;
using test::MdxTrackBuilder;
using test::ReferenceLimits;

struct Tally {
  int songs = 0;
  int timed = 0;
};

std::optional<int> WalkerMs(const Bytes& file, int loops, int fadeMs, const MdxWalkLimits& limits) {
  int ms = -1;
  if (!MdxSongLengthMs(ByteView(file.data(), file.size()), loops, fadeMs, limits, &ms)) return std::nullopt;
  return ms;
}

// The walker and the reference agree on file at each of the loop counts.
void ExpectSameLengths(const std::string& name, const Bytes& file, Tally* tally,
                       const MdxWalkLimits& limits = kMdxWalkLimits) {
  const ReferenceLimits reference{limits.commandsPerRead, limits.commandsInAll, limits.songUnits};
  for (int loops : {1, 2, 3, 5}) {
    const int fadeMs = loops == 2 ? 8000 : 0;
    std::optional<int> expected = test::ReferenceMdxLengthMs(file, loops, fadeMs, reference);
    EXPECT_EQ(expected, WalkerMs(file, loops, fadeMs, limits)) << name << ", " << loops << " loops";
    ++tally->songs;
    tally->timed += expected.has_value();
  }
}

const MdxTimingMix kMixes[] = {
    // tracks, steps, tempo, fades, sync, forTracks, holds, loops
    {8, 1500, true, false, false, false, false, true},
    {8, 1500, true, true, false, false, false, true},
    {6, 800, true, false, true, false, false, true},
    {9, 900, true, false, false, true, true, true},
    {13, 700, true, true, true, true, true, true},
    {16, 600, true, true, true, true, true, false},
    {3, 400, true, true, true, true, true, false},
    {1, 2000, true, true, false, false, true, true},
};

TEST(MdxLengthReference, SongsOfEveryKindOfEvent) {
  Tally tally;
  for (size_t m = 0; m < sizeof kMixes / sizeof kMixes[0]; ++m) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      ExpectSameLengths("mix " + std::to_string(m) + ", seed " + std::to_string(seed),
                        test::GenerateTimingSong(seed, kMixes[m]), &tally);
    }
  }
  // Most of them have a length, so the lengths themselves are compared, not only
  // their absence.
  EXPECT_GT(tally.timed, tally.songs / 2);
}

TEST(MdxLengthReference, SongsShapedLikeRealOnes) {
  Tally tally;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    for (int tracks : {1, 8, 13, 16}) {
      test::MdxSongShape shape;
      shape.tracks = tracks;
      shape.loopSteps = 1500 + 211 * seed;
      shape.loops = seed % 3 != 0;
      ExpectSameLengths("generated, seed " + std::to_string(seed) + ", " + std::to_string(tracks) + " tracks",
                        test::GenerateMdxSong(seed, shape), &tally);
    }
  }
  EXPECT_EQ(tally.songs, tally.timed);
}

// Tracks that read one another's bytes: a repeat whose counter two tracks count, a
// track that starts inside another, a loop that jumps into another track's bytes.
TEST(MdxLengthReference, TracksThatShareBytes) {
  const Bytes shared = test::MdxSongFile(
      {MdxTrackBuilder().RepeatStart(4).Rest(10).RepeatEscape().Rest(3).RepeatEnd().End(),
       MdxTrackBuilder().Rest(7).End(),
       MdxTrackBuilder().LoopPoint().RepeatStart(3).Note(0x90, 20).RepeatEnd().LoopBack()},
      9);
  // The offset table starts behind "T\r\n", 0x1A and the NUL.
  constexpr size_t kTable = 5;
  auto word = [&](const Bytes& f, int t) { return f[kTable + 2 + 2 * t] * 256 + f[kTable + 3 + 2 * t]; };
  auto withWord = [&](Bytes f, int t, int w) {
    f[kTable + 2 + 2 * t] = static_cast<uint8_t>(w >> 8);
    f[kTable + 3 + 2 * t] = static_cast<uint8_t>(w);
    return f;
  };
  Tally tally;
  for (int t = 1; t < 9; ++t) {
    for (int into : {0, 2}) {
      for (int delta : {0, 1, 3}) {
        ExpectSameLengths("track " + std::to_string(t) + " into track " + std::to_string(into),
                          withWord(shared, t, word(shared, into) + delta), &tally);
      }
    }
  }
  EXPECT_GT(tally.timed, 0);
}

// An inner repeat whose body escapes both itself and the repeat around it: the second
// escape is decided by the outer repeat's counter, so the inner repeat's passes are not
// the same on each outer pass.
TEST(MdxLengthReference, EscapesOutOfTheRepeatAround) {
  Tally tally;
  for (uint8_t outer : {2, 3, 5}) {
    for (uint8_t inner : {1, 2, 3}) {
      const Bytes track = {
          0x01,                    // a rest of 2
          0xF6, outer, 0x00,       // outer repeat, body at 4
          0xF6, inner, 0x00,       // inner repeat, body at 7
          0x00,                    // 7: a rest
          0xF4, 0x00, 0x06,        // 8: escape from the inner repeat (to the word at 17)
          0x00,                    // 11: a rest
          0xF4, 0x00, 0x05,        // 12: escape from the outer repeat (to the word at 20)
          0x02,                    // 15: a rest of 3
          0xF5, 0xFF, 0xF4,        // 16: inner end, back to 7
          0xF5, 0xFF, 0xEE,        // 19: outer end, back to 4
          0xF1, 0x00};             // 22
      for (bool loops : {false, true}) {
        Bytes looped = track;
        if (loops) {
          looped.pop_back();
          // F1 w: 24 bytes back from behind its word, to the outer repeat at 1.
          looped.insert(looped.end(), {0xFF, 0xE8});
        }
        ExpectSameLengths("outer " + std::to_string(outer) + ", inner " + std::to_string(inner),
                          test::MdxSongFile({looped}), &tally);
      }
    }
  }
  EXPECT_EQ(tally.songs, tally.timed);
}

// Limits near what the songs take: the commands of each read and in all are counted
// alike, whatever the walker reads ahead or counts instead of reading.
TEST(MdxLengthReference, LimitsCloseToWhatSongsTake) {
  Tally tally;
  int refused = 0;
  for (uint64_t perRead : {2, 3, 4, 6}) {
    for (uint64_t inAll : {3000, 20000}) {
      const MdxWalkLimits limits{perRead, inAll, 300000};
      for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (const MdxTimingMix& mix : {kMixes[0], kMixes[3], kMixes[7]}) {
          const Bytes song = test::GenerateTimingSong(seed, mix);
          Tally one;
          ExpectSameLengths("seed " + std::to_string(seed) + ", " + std::to_string(perRead) + " per read, " +
                                std::to_string(inAll) + " in all",
                            song, &one, limits);
          tally.songs += one.songs;
          tally.timed += one.timed;
          refused += one.songs - one.timed;
        }
      }
    }
  }
  // Reads that run on behind a repeat: out of its escape on the last pass, or out of
  // its end, into ties and then a rest.
  const Bytes behindRepeats[] = {
      test::MdxSongFile({MdxTrackBuilder().Rest(2).RepeatStart(3).Rest(1).Raw({0xF7}).RepeatEscape()
                             .Rest(1).RepeatEnd().Raw({0xF7, 0xF7}).Rest(1).End()}),
      test::MdxSongFile({MdxTrackBuilder().Rest(2).RepeatStart(3).Rest(1).RepeatEscape().Rest(1)
                             .RepeatEnd().Raw({0xF7, 0xF7, 0xF7, 0xF7}).Rest(1).End()}),
      test::MdxSongFile({MdxTrackBuilder().Rest(2).RepeatStart(4).Note(0x90, 3).Raw({0xF9})
                             .RepeatEnd().Raw({0xF7, 0xF7}).Rest(1).End()}),
      test::MdxSongFile({MdxTrackBuilder().Rest(2).RepeatStart(2).RepeatStart(3).Rest(1).RepeatEscape()
                             .Raw({0xFA}).Rest(2).RepeatEnd().Raw({0xF7}).RepeatEnd().Raw({0xF7}).Rest(1).End()}),
      // Passes long enough that counting them carries the track past how far it reads
      // ahead, with the read in progress running on behind the repeat.
      test::MdxSongFile({MdxTrackBuilder().RepeatStart(10).Rest(128).Raw({0xF7, 0xF7}).RepeatEnd()
                             .Raw({0xF7, 0xF7, 0xF7, 0xF7}).Rest(1).End()}),
  };
  for (uint64_t perRead = 1; perRead <= 8; ++perRead) {
    for (const Bytes& song : behindRepeats) {
      Tally one;
      ExpectSameLengths("behind a repeat, " + std::to_string(perRead) + " per read", song, &one,
                        MdxWalkLimits{perRead, 1000, 100000});
      tally.songs += one.songs;
      tally.timed += one.timed;
      refused += one.songs - one.timed;
    }
  }
  // A repeat of 255 long passes on the last track to read, which the fade cuts short:
  // the commands of every pass the song plays count toward the limit in all, also where
  // the passes are counted rather than read.
  std::vector<Bytes> fadedTracks(9, MdxTrackBuilder().End());
  fadedTracks[0] = MdxTrackBuilder().Fade(60).End();
  fadedTracks[8] = MdxTrackBuilder().RepeatStart(255).Rest(128).Raw(Bytes(90, 0xF7)).RepeatEnd().End();
  const Bytes fadedRepeat = test::MdxSongFile(fadedTracks);
  for (uint64_t inAll : {1000, 30000}) {
    Tally one;
    ExpectSameLengths("faded repeat, " + std::to_string(inAll) + " in all", fadedRepeat, &one,
                      MdxWalkLimits{100, inAll, 300000});
    tally.songs += one.songs;
    tally.timed += one.timed;
    refused += one.songs - one.timed;
  }
  // Both outcomes are met: lengths within the limits and songs refused by them.
  EXPECT_GT(tally.timed, 0);
  EXPECT_GT(refused, 0);
}

TEST(MdxLengthReference, DamagedSongs) {
  // Smaller limits keep the reference's step-by-step walk of a song that runs to them
  // short; the walker is held to the same ones.
  const MdxWalkLimits limits{2000, 200000, 400000};
  Tally tally;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const Bytes songs[] = {test::GenerateTimingSong(seed, kMixes[4]),
                           test::GenerateTimingSong(seed, kMixes[6]),
                           test::GenerateTimingSong(seed, kMixes[2])};
    for (const Bytes& song : songs) {
      for (const test::DamagedInput& damaged : test::ByteFlips("song", song, seed, 150, 3)) {
        ExpectSameLengths(damaged.name + " " + std::to_string(seed), damaged.bytes, &tally, limits);
      }
    }
  }
  const Bytes small = test::GenerateTimingSong(3, {2, 120, true, true, true, true, true, false});
  for (const test::DamagedInput& damaged : test::Truncations("small song", small)) {
    ExpectSameLengths(damaged.name, damaged.bytes, &tally, limits);
  }
  EXPECT_GT(tally.timed, 0);
}

}  // namespace
}  // namespace orvela
