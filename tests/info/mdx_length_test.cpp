// The MDX length walker against songs whose times are worked out by hand, step by step,
// at the sequencer's clock: a step lasts (256 - B) x 256 us, 14.336 ms at the starting
// B of 200. Each song is timed for loop counts 1 and 2 without a fade.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "info/mdx_length.h"
#include "support/mdx_song_builder.h"
#include "support/mdx_song_generator.h"

namespace orvela {
namespace {

using test::Bytes;
using test::MdxSongFile;
using test::MdxTrackBuilder;
using test::PackMdxBody;

using Track = MdxTrackBuilder;

std::optional<int> LengthOf(const Bytes& file, int loops, int fadeMs = 0) {
  int ms = -1;
  if (!MdxSongLengthMs(ByteView(file.data(), file.size()), loops, fadeMs, &ms)) return std::nullopt;
  return ms;
}

struct TimedSong {
  const char* name;
  Bytes file;
  int loops1;
  int loops2;
};

void ExpectTimes(const TimedSong& song) {
  EXPECT_EQ(std::optional<int>(song.loops1), LengthOf(song.file, 1)) << song.name;
  EXPECT_EQ(std::optional<int>(song.loops2), LengthOf(song.file, 2)) << song.name;
}

// A nine-track song of raw track bytes; tracks not given hold F1 00.
Bytes Nine(std::vector<Bytes> tracks) { return MdxSongFile(tracks, 9); }
Bytes Sixteen(std::vector<Bytes> tracks) { return MdxSongFile(tracks, 16); }

const Bytes kEnded = {0xF1, 0x00};

// A loop of one step whose every read takes some 98,400 commands: 255 passes of an
// outer repeat around an inner one of 192 ties.
Bytes ReadsOfNearly100000Commands() {
  return Nine({Track()
                   .LoopPoint()
                   .RepeatStart(255)
                   .RepeatStart(192)
                   .Raw({0xF7})
                   .RepeatEnd()
                   .RepeatEnd()
                   .Rest(1)
                   .LoopBack()});
}

// The offset table of these songs starts behind "T\r\n", 0x1A and the empty name's NUL.
constexpr size_t kTableAt = 5;

uint16_t TrackWord(const Bytes& file, int track) {
  return static_cast<uint16_t>(file[kTableAt + 2 + 2 * track] << 8 | file[kTableAt + 3 + 2 * track]);
}

Bytes WithTrackWord(Bytes file, int track, uint16_t word) {
  file[kTableAt + 2 + 2 * track] = static_cast<uint8_t>(word >> 8);
  file[kTableAt + 3 + 2 * track] = static_cast<uint8_t>(word);
  return file;
}

TEST(MdxLength, WorkedExamples) {
  const TimedSong songs[] = {
      {"a rest of 128 steps", Nine({{0x7F, 0xF1, 0x00}}), 1835, 1835},
      {"B = 240, a note of 48 steps", Nine({{0xFF, 0xF0, 0x80, 0x2F, 0xF1, 0x00}}), 197, 197},
      {"a rest of 10 steps, three times",
       Nine({{0xF6, 0x03, 0x00, 0x09, 0xF5, 0xFF, 0xFC, 0xF1, 0x00}}), 430, 430},
      {"a rest of 100 steps, looped", Nine({{0x63, 0xF1, 0xFF, 0xFC}}), 1434, 2867},
      {"loops of 100 and 150 steps",
       Nine({{0x63, 0xF1, 0xFF, 0xFC}, {0x7F, 0x15, 0xF1, 0xFF, 0xFB}}), 2150, 4301},
      {"B = 224 from step 51", Nine({{0x63, 0xF1, 0x00}, {0x31, 0xFF, 0xE0, 0x31, 0xF1, 0x00}}),
       1126, 1126},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, RepeatsCountDownTheirOwnCounters) {
  const TimedSong songs[] = {
      // 3 x 10 steps, and the 20 behind the escape on the first two passes only.
      {"an escape on the last pass",
       Nine({Track().RepeatStart(3).Rest(10).RepeatEscape().Rest(20).RepeatEnd().End()}), 1004,
       1004},
      // 2 x (5 + 3 x 2): the inner counter starts at 3 again on each outer pass.
      {"nested repeats",
       Nine({Track().RepeatStart(2).Rest(5).RepeatStart(3).Rest(2).RepeatEnd().RepeatEnd().End()}),
       315, 315},
      // Two tracks read one repeat's bytes and so count one counter. Both set it to 4 at
      // step 1; at steps 11 and 21 track 0 and then track 1 count it down, to 0 by
      // track 1 at step 21, which leaves and ends. Track 0 counts on from 0, through
      // 255, and leaves 255 passes later: its end at step 2581.
      {"a repeat read by two tracks", [] {
         Bytes file = Nine({Track().RepeatStart(4).Rest(10).RepeatEnd().End()});
         return WithTrackWord(file, 1, TrackWord(file, 0));
       }(),
       36987, 36987},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, LoopCountsWaitForEveryLoopingTrack) {
  const TimedSong songs[] = {
      // Track 0 loops every 100 steps; the count waits for track 1 to leave by its end
      // (step 251) and comes at track 0's next loop, step 301; the second at step 401.
      {"a loop on one track while another ends",
       Nine({Track().LoopPoint().Rest(100).LoopBack(), Track().Rest(250).End()}), 4301, 5734},
      // One step a loop: the first count after one step, the second after two.
      {"the shortest loop", Nine({Track().LoopPoint().Rest(1).LoopBack()}), 14, 29},
      // Joined tracks loop with the others: counts at steps 151 and 301.
      {"a loop on a late track", Sixteen({Track().JoinLateTracks().LoopPoint().Rest(100).LoopBack(),
                                          kEnded, kEnded, kEnded, kEnded, kEnded, kEnded, kEnded,
                                          kEnded, Track().LoopPoint().Rest(150).LoopBack()}),
       2150, 4301},
      // Reads of nearly 100,000 commands each (255 x 192 ties): allowed, counted at
      // steps 2 and 3.
      {"reads of nearly 100,000 commands",
       ReadsOfNearly100000Commands(),
       14, 29},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, TimerBIsSharedByAllTracks) {
  const TimedSong songs[] = {
      // Track 1 sets B = 240 at step 51 while track 0 holds a note of 200 steps:
      // 50 x 56 + 150 x 16 units.
      {"a tempo change on another track in mid-note",
       Nine({Track().Note(0x80, 200).End(), Track().Rest(50).Tempo(240).End()}), 1331, 1331},
      // A write of OPM register 0x12 is a tempo too; 0x11 is not. 100 x 32 units.
      {"FE 12 b", Nine({Track().OpmWrite(0x11, 0x10).OpmWrite(0x12, 0xE0).Rest(100).End()}), 819,
       819},
      // 125,000 steps: 1,792,000 ms, inside the 30 minutes.
      {"a song of almost 30 minutes",
       Nine({Track().RepeatStart(250).RepeatStart(250).Rest(2).RepeatEnd().RepeatEnd().End()}),
       1792000, 1792000},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, SyncWaitsOnItsFlagInEitherOrder) {
  const TimedSong songs[] = {
      // The flag is set at step 1; track 1's EE at step 21 takes it and reads on; its
      // end comes at step 51.
      {"flag sent before the wait",
       Nine({Track().SyncSend(1).Rest(10).End(), Track().Rest(20).SyncWait().Rest(30).End()}), 717,
       717},
      // Track 1 waits from step 1; track 0 sends at step 41, before track 1 steps, so
      // track 1 reads at once in the same step: its end at step 71.
      {"flag sent after the wait, by an earlier track",
       Nine({Track().Rest(40).SyncSend(1).Rest(10).End(), Track().SyncWait().Rest(30).End()}),
       1004, 1004},
      // Track 0 waits; track 1 sends at step 41 after track 0 stepped: track 0 reads at
      // step 42, its end at step 72.
      {"flag sent after the wait, by a later track",
       Nine({Track().SyncWait().Rest(30).End(), Track().Rest(40).SyncSend(0).Rest(10).End()}),
       1018, 1018},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, TheFadeEndsTheSong) {
  const TimedSong songs[] = {
      // Speed 4 from step 2: a level every 4 steps, the end at step 253 after level 62.
      // The first loop count (step 151) comes before it, the second (step 301) does not.
      {"E7 01 fade", Nine({Track().Fade(4).LoopPoint().Rest(150).LoopBack()}), 2150, 3613},
      // At step 101 (level 25) track 1 sets speed 8: a level every 6 steps from step 107
      // (level 26), level 62 at step 323, the end at step 329.
      {"a second fade command changes the speed",
       Nine({Track().Fade(4).LoopPoint().Rest(350).LoopBack(), Track().Rest(100).Fade(8).End()}),
       4702, 4702},
      // Every track held with no flag to free it, but the fade (speed 0: a level every
      // 2 steps) ends the song at step 127.
      {"every track held while a fade runs",
       Nine({Track().Fade(0).SyncWait().Rest(1).End()}), 1806, 1806},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, CountersSetForOtherTracksAndHolds) {
  const TimedSong songs[] = {
      // E7 04 sets track 1's counter to 10 at step 1, before track 1 steps (to 9): its
      // first read at step 10, its end at step 60.
      {"E7 04 with a rest length",
       Nine({Track().ForTrack(1, {0x09}).Rest(5).End(), Track().Rest(50).End()}), 846, 846},
      // Counter 30: first read at step 30, end at step 80.
      {"E7 04 with a note length",
       Nine({Track().ForTrack(1, {0x80, 0x1D}).Rest(5).End(), Track().Rest(50).End()}), 1133,
       1133},
      {"E7 04 carrying a tempo", Nine({Track().ForTrack(5, {0xFF, 0xF0}).Rest(100).End()}), 410,
       410},
      {"E7 04 carrying a sync send",
       Nine({Track().ForTrack(3, {0xEF, 0x01}).Rest(10).End(),
             Track().Rest(20).SyncWait().Rest(30).End()}),
       717, 717},
      {"E7 05 holds the track", Nine({Track().Hold(20).Rest(10).End()}), 430, 430},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, LateTracksJoinAtE8InSixteenTrackFiles) {
  const Track joiner = Track().Rest(10).JoinLateTracks().Rest(5).End();
  std::vector<Bytes> sixteen(16, kEnded);
  sixteen[0] = joiner;
  sixteen[9] = Track().Rest(100).End();
  // Word 0 (the voices) pointing inside the 17 words: the table has no room for them
  // after all, so the file has 9 tracks and its E8 joins nothing.
  Bytes voicesInTable = MdxSongFile(sixteen, 16);
  voicesInTable[kTableAt] = 0x00;
  voicesInTable[kTableAt + 1] = 33;
  std::vector<Bytes> again(16, kEnded);
  again[0] = Track().Rest(10).JoinLateTracks().Rest(50).JoinLateTracks().Rest(1).End();
  const TimedSong songs[] = {
      // Track 9 reads in the step of the E8 (step 11), after track 0: its end at step 111.
      {"E8 in a 16-track file", MdxSongFile(sixteen, 16), 1577, 1577},
      {"E8 in a 9-track file", Nine({joiner}), 215, 215},
      {"a 16-track table whose voice word is below 34", voicesInTable, 215, 215},
      // The second E8 (step 61) makes the ended tracks 9 to 15 play again until their
      // next read of their end, 128 steps after they ended at step 11: step 139.
      {"E8 again after the late tracks ended", MdxSongFile(again, 16), 1978, 1978},
  };
  for (const TimedSong& song : songs) ExpectTimes(song);
}

TEST(MdxLength, PackedBodiesAreUnpackedFirst) {
  const Bytes plain = Nine({{0x63, 0xF1, 0xFF, 0xFC}, {0x7F, 0x15, 0xF1, 0xFF, 0xFB}});
  const Bytes packed = PackMdxBody(plain);
  ASSERT_NE(plain, packed);
  ExpectTimes({"an LZX-packed body", packed, 2150, 4301});
}

TEST(MdxLength, TheFadeSettingIsAddedOnlyToSongsThatLoop) {
  const Bytes looping = Nine({{0x63, 0xF1, 0xFF, 0xFC}});
  const Bytes ending = Nine({{0x7F, 0xF1, 0x00}});
  EXPECT_EQ(std::optional<int>(2867 + 8000), LengthOf(looping, 2, 8000));
  EXPECT_EQ(std::optional<int>(1835), LengthOf(ending, 2, 8000));
  EXPECT_EQ(std::optional<int>(1434 + 600000), LengthOf(looping, 1, 600000));
}

TEST(MdxLength, GeneratedSongsAreTimedToTheirLoop) {
  // Songs of many phrases in repeats, every track looping after the same steps: the
  // loop counts come after exactly those steps (at B = 200: 56 units each).
  auto msOf = [](uint64_t steps) { return static_cast<int>((steps * 56 * 256 + 500) / 1000); };
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    for (int tracks : {1, 8, 13}) {
      test::MdxSongShape shape;
      shape.tracks = tracks;
      shape.loopSteps = 2000 + 97 * seed;
      shape.tempoChanges = false;
      Bytes looping = test::GenerateMdxSong(seed, shape);
      EXPECT_EQ(std::optional<int>(msOf(shape.loopSteps)), LengthOf(looping, 1)) << seed << " " << tracks;
      EXPECT_EQ(std::optional<int>(msOf(3 * shape.loopSteps)), LengthOf(looping, 3)) << seed << " " << tracks;
      shape.loops = false;
      EXPECT_EQ(std::optional<int>(msOf(shape.loopSteps)), LengthOf(test::GenerateMdxSong(seed, shape), 2))
          << seed << " " << tracks;
    }
  }
}

struct DamagedSong {
  const char* name;
  Bytes file;
  int loops = 2;
};

TEST(MdxLength, DamagedSongsHaveNoLength) {
  const Bytes good = Nine({{0x7F, 0xF1, 0x00}});
  std::vector<Bytes> lastTrackCut(9, kEnded);
  lastTrackCut[8] = {0x09};
  std::vector<Bytes> noteCut(9, kEnded);
  noteCut[8] = {0x80};
  const DamagedSong songs[] = {
      {"a loop to itself without a rest", Nine({{0xF1, 0xFF, 0xFD}})},
      {"a read outside the file", Nine(lastTrackCut)},
      {"a note cut by the end of the file", Nine(noteCut)},
      {"a loop jump outside the file", Nine({{0x09, 0xF1, 0x80, 0x00}})},
      {"a repeat end leading outside the file", Nine({{0xF6, 0x02, 0x00, 0xF5, 0x00, 0x10}})},
      {"a repeat escape leading past the end",
       Nine({{0xF6, 0x02, 0x00, 0xF4, 0x7F, 0x00, 0x09, 0xF5, 0xFF, 0xF9, 0xF1, 0x00}})},
      {"an endless read",
       Nine({Track().RepeatStart(255).RepeatStart(255).Raw({0xF7}).RepeatEnd().RepeatEnd().Rest(1).End()})},
      // Each read stays under 100,000 commands, but 99 loops of them pass 5,000,000.
      {"too many commands in all",
       ReadsOfNearly100000Commands(),
       99},
      {"every track waiting with no flag", Nine({Track().SyncWait().Rest(1).End()})},
      {"a track held for ever while another ends",
       Nine({Track().SyncWait().Rest(1).End(), Track().Rest(100).End()})},
      {"a song past 30 minutes",
       Nine({Track().RepeatStart(250).RepeatStart(250).Rest(3).RepeatEnd().RepeatEnd().End()})},
      {"a loop past 30 minutes",
       Nine({Track().LoopPoint().RepeatStart(250).RepeatStart(250).Rest(3).RepeatEnd().RepeatEnd().LoopBack()}),
       1},
      {"E7 04 naming track 16", Nine({Track().ForTrack(16, {0x09}).Rest(1).End()})},
      {"E7 04 carrying a loop", Nine({Track().ForTrack(1, {0xF1, 0x00}).Rest(1).End()})},
      {"E7 04 carrying E7", Nine({Track().ForTrack(1, {0xE7, 0x00}).Rest(1).End()})},
      {"E7 04 carrying a repeat end", Nine({Track().ForTrack(1, {0xF5, 0xFF, 0xFF}).Rest(1).End()})},
      {"a track starting past the end of the file", WithTrackWord(good, 0, 0xFF00)},
      {"no 0x1A", Bytes{'T', '\r', '\n', 0x00, 0x00, 0x14}},
      {"no NUL behind the PDX name", Bytes{'T', 0x1A, 'b', 'a', 'n', 'k'}},
      {"fewer than ten table words", Bytes(good.begin(), good.begin() + kTableAt + 18)},
      {"an empty file", Bytes{}},
  };
  for (const DamagedSong& song : songs) {
    EXPECT_EQ(std::nullopt, LengthOf(song.file, song.loops)) << song.name;
  }
}

// Each limit of the walk holds whatever its value: a song just within it is timed as
// under the usual limits, one command or unit more and it has no length.
struct LimitedSong {
  const char* name;
  Bytes file;
  MdxWalkLimits limits;
  std::optional<int> ms;
};

TEST(MdxLength, SmallerLimitsAreHeldToExactly) {
  // A first read of three ties and a rest: four commands.
  const Bytes fourCommandRead = Nine({Track().Raw({0xF7, 0xF7, 0xF7}).Rest(1).End()});
  // Step 1: a rest on track 0 and F1 00 on the other eight; step 2: track 0's F1 00.
  const Bytes tenCommands = Nine({Track().Rest(1).End()});
  // A rest of 128 steps at B = 200: 7168 units.
  const Bytes units7168 = Nine({{0x7F, 0xF1, 0x00}});
  // At B = 255 a step is one unit. A fade of speed 255 from step 2 raises its level
  // every 129 steps, reaches 0x3E at step 7999 and ends the song at step 8128, 8127
  // units in, long before the track's 255 rests of 128 steps.
  const Bytes fadeAtFullSpeed =
      Nine({Track().Tempo(255).Fade(255).RepeatStart(255).Rest(128).RepeatEnd().End()});
  const LimitedSong songs[] = {
      {"a fade ending the song in the song time allowed", fadeAtFullSpeed, {100, 1000, 8127}, 2081},
      {"a fade one unit past it", fadeAtFullSpeed, {100, 1000, 8126}, std::nullopt},
      {"a read of as many commands as allowed", fourCommandRead, {4, 100, 1000}, 14},
      {"a read of one command more", fourCommandRead, {3, 100, 1000}, std::nullopt},
      {"as many commands in all as allowed", tenCommands, {100, 10, 1000}, 14},
      {"one command more in all", tenCommands, {100, 9, 1000}, std::nullopt},
      {"as much song time as allowed", units7168, {100, 100, 7168}, 1835},
      {"one unit more", units7168, {100, 100, 7167}, std::nullopt},
  };
  for (const LimitedSong& song : songs) {
    int ms = -1;
    std::optional<int> got;
    if (MdxSongLengthMs(ByteView(song.file.data(), song.file.size()), 1, 0, song.limits, &ms)) got = ms;
    EXPECT_EQ(song.ms, got) << song.name;
    // The usual limits time each of them.
    EXPECT_NE(std::nullopt, LengthOf(song.file, 1)) << song.name;
  }
}

TEST(MdxLength, TheWalkWorksOnACopyOfItsOwn) {
  // Repeats count down in the song's bytes; the caller's bytes stay as they were, and
  // a second walk of them gives the same time.
  const Bytes song = Nine({Track().RepeatStart(3).Rest(10).RepeatEscape().Rest(20).RepeatEnd().End()});
  Bytes bytes = song;
  EXPECT_EQ(std::optional<int>(1004), LengthOf(bytes, 1));
  EXPECT_EQ(song, bytes);
  EXPECT_EQ(std::optional<int>(1004), LengthOf(bytes, 1));
}

}  // namespace
}  // namespace orvela
