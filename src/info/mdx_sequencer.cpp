// The sequencer's clock: one step per period of the OPM's Timer B, the fade's work at
// the start of each step, the tracks in their order, and the jump over steps in which
// nothing happens, which makes a song of many minutes cost no more than its reads.
#include "info/mdx_walk.h"

namespace orvela {

namespace {

// 30 minutes of song time in units of 256 microseconds: a song that neither ends nor
// reaches its loop count by then gets no length.
constexpr uint64_t kMaxSongUnits = 7031250;
// The fade ends the song once its level has reached this.
constexpr int kFadeLastLevel = 0x3E;

uint64_t UnitsPerStep(const MdxWalk& walk) { return 256u - walk.timerB; }

int SteppedTracks(const MdxWalk& walk) { return walk.joined ? kMdxTrackSlots : kMdxFirstTracks; }

// The fade's work at the start of a step; true when it ends the song.
bool FadeEndsSong(MdxFade& fade) {
  if (!fade.running) return false;
  if (!fade.counterSet) {
    fade.counter = fade.speed;
    fade.counterSet = true;
  }
  if (fade.counter >= 0) {
    fade.counter -= 2;
    return false;
  }
  if (fade.level >= kFadeLastLevel) return true;
  ++fade.level;
  fade.counter = fade.speed;
  return false;
}

bool StepTrack(MdxWalk& walk, int t) {
  MdxTrack& track = walk.tracks[t];
  if (track.waiting) {
    if (!track.flag) return true;  // held: its counter does not move
    track.flag = false;
    track.waiting = false;
    return ReadTrack(walk, t);
  }
  if (track.counter > 1) {
    --track.counter;
    return true;
  }
  if (track.ended) {
    EndTrack(walk, t);
    return true;
  }
  return ReadTrack(walk, t);
}

enum class StepOutcome { Goes, SongEnds, Fails };

StepOutcome Step(MdxWalk& walk) {
  if (FadeEndsSong(walk.fade)) return StepOutcome::SongEnds;
  for (int t = 0; t < kMdxFirstTracks; ++t) {
    if (!StepTrack(walk, t)) return StepOutcome::Fails;
  }
  // Tracks 9 to 15 come in from the step in which an E8 was read, after the others.
  if (walk.joined) {
    for (int t = kMdxFirstTracks; t < kMdxTrackSlots; ++t) {
      if (!StepTrack(walk, t)) return StepOutcome::Fails;
    }
  }
  return walk.playing == 0 ? StepOutcome::SongEnds : StepOutcome::Goes;
}

// Passes over the steps up to the next in which some track reads: no track reads in
// them and B cannot change, so they take the same units each. Not while the fade works
// or a held track's flag is set (it reads in the next step). False when the walk is
// stuck: every track that has not ended is held and nothing can ever free one.
bool JumpIdleSteps(MdxWalk& walk, uint64_t* units) {
  if (walk.fade.running) return true;
  uint32_t nearest = 0;
  bool live = false;
  for (int t = 0; t < SteppedTracks(walk); ++t) {
    const MdxTrack& track = walk.tracks[t];
    if (track.waiting) {
      if (track.flag) return true;
      continue;
    }
    if (!track.ended) live = true;
    if (nearest == 0 || track.counter < nearest) nearest = track.counter;
  }
  bool held = nearest == 0 || !live;
  if (held) {
    // Only ended tracks step on: they free no one. With no held track either, the song
    // still ends at an ended track's next read (after an E8 made it playing again).
    for (int t = 0; t < SteppedTracks(walk); ++t) {
      if (walk.tracks[t].waiting) return false;
    }
  }
  if (nearest <= 1) return true;
  uint32_t skipped = nearest - 1;
  for (int t = 0; t < SteppedTracks(walk); ++t) {
    if (!walk.tracks[t].waiting) walk.tracks[t].counter -= skipped;
  }
  *units += uint64_t{skipped} * UnitsPerStep(walk);
  return true;
}

}  // namespace

MdxWalkResult RunMdxWalk(MdxWalk& walk, int loops) {
  MdxWalkResult result;
  uint64_t units = 0;
  for (;;) {
    if (!JumpIdleSteps(walk, &units) || units > kMaxSongUnits) return result;
    StepOutcome outcome = Step(walk);
    if (outcome == StepOutcome::Fails) return result;
    // The step is complete: an end in it wins over a loop count in it.
    if (outcome == StepOutcome::SongEnds || walk.loopCount >= loops) {
      result.end = outcome == StepOutcome::SongEnds ? MdxWalkEnd::SongEnded
                                                    : MdxWalkEnd::LoopsReached;
      result.units = units;
      return result;
    }
    units += UnitsPerStep(walk);
    if (units > kMaxSongUnits) return result;
  }
}

}  // namespace orvela
