// The track commands of the MDX format as far as they bear on time: how long each one
// is, which ones end a read, and what the rest do to counters, repeats, loops, Timer B,
// the sync flags and the fade. Commands that only shape the sound are stepped over.
#include <cstdint>

#include "formats/mdx_commands.h"
#include "info/mdx_length_bytes.h"
#include "info/mdx_walk.h"

namespace orvela {

using namespace mdx_walk;

namespace {

// An ended track goes on reading a rest of 128 steps and its end, over and over.
constexpr uint32_t kEndedTrackRest = 128;

void JoinLateTracks(MdxWalk& walk) {
  if (walk.trackCount <= kMdxFirstTracks) return;
  // They take their turns after tracks 0 to 8 from this step on, their counters
  // counting down from what they held.
  if (!walk.joined) {
    for (int t = kMdxFirstTracks; t < kMdxTrackCount; ++t) {
      walk.readsAt[t] = walk.step + walk.tracks[t].heldCounter - 1;
      if (walk.readsAt[t] == walk.step) walk.readingNow |= TrackBit(t);
    }
    walk.joined = true;
  }
  // Every E8 adds them to both sets, also ones that have ended: such a track counts as
  // playing again until its next read of its end.
  walk.playing |= kMdxJoiningTrackBits;
  walk.looping |= kMdxJoiningTrackBits;
}

// The loop jump takes the track out of the looping set; when no track of that set still
// plays, every track has looped once more.
void CountLoop(MdxWalk& walk, int t) {
  walk.looping &= static_cast<uint16_t>(~TrackBit(t));
  if ((walk.looping & walk.playing) != 0) return;
  ++walk.loopCount;
  walk.looping = walk.joined ? static_cast<uint16_t>(kMdxFirstTrackBits | kMdxJoiningTrackBits)
                             : kMdxFirstTrackBits;
}

void StartFade(MdxWalk& walk, uint8_t speed) {
  // A fade started again takes the new speed from its next step; the level stays.
  walk.fade.running = true;
  walk.fade.counterSet = false;
  walk.fade.speed = speed;
}

Command EndOfTrack(MdxWalk& walk, int t) {
  EndTrack(walk, t);
  return Command::ReadEnds;
}

// The counter of the track reading: it counts down from the next step on.
Command SetCounter(MdxWalk& walk, int t, uint32_t steps) {
  walk.readsAt[t] = walk.step + steps;
  return Command::ReadEnds;
}

// Another track's counter (E7 04): one whose turn in this step is still to come counts
// down in it already. A held track reads at once when freed, whatever its counter; a
// late track that has not joined keeps it until it does. A track that reads ahead has
// already read past the counter it would change: the walk gives up, to be walked again
// without reading ahead.
Command SetCounterOf(MdxWalk& walk, int t, uint32_t steps) {
  if (walk.waiting & TrackBit(t)) return Command::Continue;
  if (t >= kMdxFirstTracks && !walk.joined) {
    walk.tracks[t].heldCounter = steps;
    return Command::Continue;
  }
  if (walk.readAhead && t != walk.turn && !(walk.ended & TrackBit(t))) return Command::Fails;
  if (t <= walk.turn) {
    walk.readsAt[t] = walk.step + steps;
    return Command::Continue;
  }
  walk.readsAt[t] = walk.step + steps - 1;
  if (steps == 1) {
    walk.readingNow |= TrackBit(t);
  } else {
    walk.readingNow &= static_cast<uint16_t>(~TrackBit(t));
  }
  return Command::Continue;
}

// F1 00 ends the track; F1 w (w from 0x0100 on) jumps back and counts a loop.
Command LoopOrEnd(MdxWalk& walk, int t, SongCursor& cursor) {
  uint8_t high = 0;
  if (!cursor.Byte(&high)) return Command::Fails;
  if (high == kMdxEndMark) return EndOfTrack(walk, t);
  uint8_t low = 0;
  if (!cursor.Byte(&low)) return Command::Fails;
  if (!cursor.JumpTo(static_cast<int64_t>(cursor.at) - Back((uint32_t{high} << 8) | low))) {
    return Command::Fails;
  }
  CountLoop(walk, t);
  return Command::Continue;
}

Command Execute(MdxWalk& walk, int t, SongCursor& cursor, uint8_t command);

// E7 04 t x ...: sets track t's counter (x a rest or note length) or carries one of the
// commands it may carry; anything else leaves the song untimed.
Command ForOtherTrack(MdxWalk& walk, int t, SongCursor& cursor) {
  uint8_t target = 0;
  uint8_t command = 0;
  if (!cursor.Byte(&target) || !cursor.Byte(&command)) return Command::Fails;
  if (target >= kMdxCommandTracks) return Command::Fails;
  if (command <= kMdxRestLast) return SetCounterOf(walk, target, uint32_t{command} + 1);
  if (command <= kMdxNoteLast) {
    uint8_t length = 0;
    if (!cursor.Byte(&length)) return Command::Fails;
    return SetCounterOf(walk, target, uint32_t{length} + 1);
  }
  // None of the commands it may carry ends a read, jumps, or touches the reading
  // track's own state, so they do there what they do anywhere.
  return MdxCommand(command).carriable ? Execute(walk, t, cursor, command) : Command::Fails;
}

Command Extended(MdxWalk& walk, int t, SongCursor& cursor) {
  uint8_t sub = 0;
  if (!cursor.Byte(&sub)) return Command::Fails;
  const MdxCommandRow& row = MdxExtendedCommand(sub);
  uint8_t operand = 0;
  switch (row.timing) {
    case MdxTiming::Fade:
      if (!cursor.Byte(&operand)) return Command::Fails;
      StartFade(walk, operand);
      return Command::Continue;
    case MdxTiming::ForTrack:
      return ForOtherTrack(walk, t, cursor);
    case MdxTiming::Wait:
      if (!cursor.Byte(&operand)) return Command::Fails;
      return SetCounter(walk, t, uint32_t{operand} + 1);
    case MdxTiming::TrackEnd:
      return EndOfTrack(walk, t);
    default:  // settings for the sound: E7 and the sub-command are taken
      return SkipOperands(cursor, row.bytes - 2u);
  }
}

// A command from 0xE0 on (rests and notes are taken by the read itself), by what its
// row says it does to timing.
Command Execute(MdxWalk& walk, int t, SongCursor& cursor, uint8_t command) {
  const MdxCommandRow& row = MdxCommand(command);
  switch (row.timing) {
    case MdxTiming::None:
      return row.length == MdxLength::Lfo ? Lfo(cursor) : SkipOperands(cursor, row.bytes - 1u);
    case MdxTiming::RepeatEnd:
      return RepeatEnd(cursor);
    case MdxTiming::RepeatEscape:
      return RepeatEscape(cursor);
    case MdxTiming::EndOrLoop:
      return LoopOrEnd(walk, t, cursor);
    case MdxTiming::SyncWait:
      if (walk.flags & TrackBit(t)) {
        walk.flags &= static_cast<uint16_t>(~TrackBit(t));
        return Command::Continue;
      }
      walk.waiting |= TrackBit(t);
      walk.readsAt[t] = kMdxNoStep;
      return Command::ReadEnds;
    case MdxTiming::Extended:
      return Extended(walk, t, cursor);
    case MdxTiming::TrackEnd:
      return EndOfTrack(walk, t);
    case MdxTiming::TimerB:
      return cursor.Byte(&walk.timerB) ? Command::Continue : Command::Fails;
    case MdxTiming::OpmWrite: {
      uint8_t reg = 0;
      uint8_t value = 0;
      if (!cursor.Byte(&reg) || !cursor.Byte(&value)) return Command::Fails;
      if (reg == kMdxTimerBRegister) walk.timerB = value;
      return Command::Continue;
    }
    case MdxTiming::RepeatStart:
      return RepeatStart(cursor);
    case MdxTiming::SyncSend: {
      uint8_t target = 0;
      if (!cursor.Byte(&target)) return Command::Fails;
      if (target < kMdxCommandTracks) walk.flags |= TrackBit(target);
      return Command::Continue;
    }
    case MdxTiming::JoinTracks:
      JoinLateTracks(walk);
      return Command::Continue;
    default:  // rests, notes and E7's sub-commands never come here
      return Command::Fails;
  }
}

}  // namespace

void EndTrack(MdxWalk& walk, int t) {
  uint16_t others = static_cast<uint16_t>(~TrackBit(t));
  walk.playing &= others;
  walk.looping &= others;
  walk.ended |= TrackBit(t);
  walk.readsAt[t] = walk.step + kEndedTrackRest;
}

namespace {

enum class ReadPart { Ended, HandedOver, Fails };

// The read of track t at the walk's step, up to its end; reading ahead, only up to the
// first command behind what others see that the track takes ahead (HandedOver: its
// place and the commands taken so far stand in the track).
ReadPart ReadInStep(MdxWalk& walk, int t) {
  MdxTrack& track = walk.tracks[t];
  SongCursor cursor = CursorOf(walk, track);
  const MdxWalkLimits& limits = walk.limits;
  uint64_t allowed = limits.commandsInAll > walk.commands ? limits.commandsInAll - walk.commands : 0;
  if (allowed > limits.commandsPerRead) allowed = limits.commandsPerRead;
  for (uint64_t inRead = track.takenInRead + 1; inRead <= allowed; ++inRead) {
    const size_t at = cursor.at;
    uint8_t command = 0;
    if (!cursor.Byte(&command)) return ReadPart::Fails;
    if (walk.readAhead && TakenAhead(command)) {
      track.position = at;
      track.takenInRead = inRead - 1;
      walk.readsAt[t] = walk.step;
      return ReadPart::HandedOver;
    }
    Command done = Command::ReadEnds;
    // Most reads end at their first command, a note or a rest: taken here, before the
    // table of the others.
    if (command <= kMdxRestLast) {
      SetCounter(walk, t, uint32_t{command} + 1);
    } else if (command <= kMdxNoteLast) {
      uint8_t length = 0;
      if (!cursor.Byte(&length)) return ReadPart::Fails;
      SetCounter(walk, t, uint32_t{length} + 1);
    } else if (kSoundOperands.operands[command - kMdxEndFirst] >= 0) {
      if (!cursor.Skip(static_cast<size_t>(kSoundOperands.operands[command - kMdxEndFirst]))) {
        return ReadPart::Fails;
      }
      continue;
    } else {
      done = Execute(walk, t, cursor, command);
    }
    if (done == Command::Fails) return ReadPart::Fails;
    if (done == Command::ReadEnds) {
      track.position = cursor.at;
      track.takenInRead = 0;
      walk.commands += inRead;
      return ReadPart::Ended;
    }
  }
  return ReadPart::Fails;
}

}  // namespace

bool ReadTrack(MdxWalk& walk, int t) {
  for (;;) {
    const ReadPart part = ReadInStep(walk, t);
    if (part == ReadPart::Fails) return false;
    if (part == ReadPart::Ended) {
      if (!walk.readAhead || ((walk.waiting | walk.ended) & TrackBit(t))) return true;
      return ReadAhead(walk, t);
    }
    if (!ReadAhead(walk, t)) return false;
    // Reading ahead stopped in this same read, at something others see: it is done
    // here, in its step.
    if (walk.readsAt[t] != walk.step) return true;
  }
}

}  // namespace orvela
