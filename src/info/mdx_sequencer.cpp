// The sequencer's clock: one step per period of the OPM's Timer B, the fade's work at
// the start of each step, the tracks in their order, and the jump over steps in which
// nothing happens, which makes a song of many minutes cost no more than its reads.
#include "info/mdx_walk.h"

namespace orvela {

namespace {

// The fade ends the song once its level has reached this.
constexpr int kFadeLastLevel = 0x3E;

uint64_t UnitsPerStep(const MdxWalk& walk) { return 256u - walk.timerB; }

uint16_t SteppedTracks(const MdxWalk& walk) {
  return walk.joined ? static_cast<uint16_t>(kMdxFirstTrackBits | kMdxJoiningTrackBits)
                     : kMdxFirstTrackBits;
}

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
  uint16_t bit = static_cast<uint16_t>(1u << t);
  if (walk.waiting & bit) {
    if (!(walk.flags & bit)) return true;  // still held
    walk.flags &= static_cast<uint16_t>(~bit);
    walk.waiting &= static_cast<uint16_t>(~bit);
    return ReadTrack(walk, t);
  }
  if (walk.readsAt[t] != walk.step) return true;
  if (walk.ended & bit) {
    EndTrack(walk, t);
    return true;
  }
  return ReadTrack(walk, t);
}

enum class StepOutcome { Goes, SongEnds, Fails };

// The next step in which a counter runs out, and the tracks whose counter it is: the
// smallest of the steps first, then the tracks that read in it, each pass free of
// branches (which tracks read next changes from step to step and cannot be guessed) and
// with one compare per track. Held tracks and late ones that have not joined read at
// no step.
uint64_t NextReadingStep(const MdxWalk& walk, unsigned* reading) {
  int tracks = walk.joined ? kMdxTrackCount : kMdxFirstTracks;
  uint64_t next = kMdxNoStep;
  for (int t = 0; t < tracks; ++t) next = walk.readsAt[t] < next ? walk.readsAt[t] : next;
  unsigned which = 0;
  for (int t = 0; t < tracks; ++t) which |= static_cast<unsigned>(walk.readsAt[t] == next) << t;
  *reading = which;
  return next;
}

StepOutcome Step(MdxWalk& walk) {
  if (FadeEndsSong(walk.fade)) return StepOutcome::SongEnds;
  // Only the tracks that do something in this step take their turn, in track order:
  // those whose counter runs out (readingNow, from ToNextBusyStep) and held ones whose
  // flag is set. A turn may add to them (E7 04, EF, E8), so they are looked at again
  // after each. Tracks 9 to 15 take turns from the step in which an E8 was read, after
  // the others.
  unsigned taken = 0;
  for (;;) {
    unsigned pending = (walk.readingNow | (walk.waiting & walk.flags)) & SteppedTracks(walk) & ~taken;
    if (pending == 0) break;
    int t = __builtin_ctz(pending);
    taken = (2u << t) - 1;
    walk.turn = t;
    if (!StepTrack(walk, t)) return StepOutcome::Fails;
  }
  return walk.playing == 0 ? StepOutcome::SongEnds : StepOutcome::Goes;
}

// While the fade runs, a step in which no track reads does the fade's work and nothing
// else (no track takes a turn, B cannot change, the song still plays): such steps are
// taken here, with the fade's work alone, up to the next in which a track reads, one in
// which the fade ends the song (left to Step, which ends it) or the song time's end.
// Each step taken adds at least one unit, so this stops within the song time allowed.
bool ToNextBusyFadeStep(MdxWalk& walk, uint64_t next, unsigned reading, uint64_t* units) {
  const uint64_t perStep = UnitsPerStep(walk);
  while (walk.step < next && *units <= walk.limits.songUnits) {
    MdxFade after = walk.fade;
    if (FadeEndsSong(after)) break;
    walk.fade = after;
    *units += perStep;
    ++walk.step;
  }
  walk.readingNow = static_cast<uint16_t>(next == walk.step ? reading : 0);
  return true;
}

// Passes over the steps up to the next in which some track reads: no track reads in
// them and B cannot change, so they take the same units each. While the fade works they
// are taken one by one, by ToNextBusyFadeStep; not at all while a held track's flag is
// set (it reads in the next step). Leaves in readingNow the
// tracks whose counter runs out in the step then to be taken. False when the walk is
// stuck: every track that has not ended is held and nothing can ever free one.
bool ToNextBusyStep(MdxWalk& walk, uint64_t* units) {
  unsigned reading = 0;
  uint64_t next = NextReadingStep(walk, &reading);
  walk.readingNow = static_cast<uint16_t>(next == walk.step ? reading : 0);
  if ((walk.waiting & walk.flags) != 0) return true;
  if (walk.fade.running) return ToNextBusyFadeStep(walk, next, reading, units);
  uint16_t stepped = SteppedTracks(walk);
  if ((stepped & ~walk.waiting & ~walk.ended) == 0 && (stepped & walk.waiting) != 0) {
    return false;  // ended tracks free no one
  }
  if (next == kMdxNoStep || next <= walk.step) return true;
  *units += (next - walk.step) * UnitsPerStep(walk);
  walk.step = next;
  walk.readingNow = static_cast<uint16_t>(reading);
  return true;
}

}  // namespace

MdxWalkResult RunMdxWalk(MdxWalk& walk, int loops) {
  MdxWalkResult result;
  uint64_t units = 0;
  const uint64_t maxUnits = walk.limits.songUnits;
  for (;;) {
    if (!ToNextBusyStep(walk, &units) || units > maxUnits) return result;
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
    ++walk.step;
    if (units > maxUnits) return result;
  }
}

}  // namespace orvela
