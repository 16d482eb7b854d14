// The track commands of the MDX format as far as they bear on time: how long each one
// is, which ones end a read, and what the rest do to counters, repeats, loops, Timer B,
// the sync flags and the fade. Commands that only shape the sound are stepped over.
#include <cstdint>

#include "formats/mdx_commands.h"
#include "info/mdx_walk.h"

namespace orvela {

namespace {

// An ended track goes on reading a rest of 128 steps and its end, over and over.
constexpr uint32_t kEndedTrackRest = 128;

enum class Command { Continue, ReadEnds, Fails };

// Operand bytes of the commands from 0xE0 on that only shape the sound (-1: any other
// command). They stand between most notes, and a look here is cheaper for them than
// the dispatch on what the others do.
struct SoundOperandTable {
  int8_t operands[32];
};
constexpr SoundOperandTable SoundOperands() {
  SoundOperandTable table{};
  for (int code = kMdxEndFirst; code <= 0xFF; ++code) {
    table.operands[code - kMdxEndFirst] = static_cast<int8_t>(MdxSoundOperands(static_cast<uint8_t>(code)));
  }
  return table;
}
constexpr SoundOperandTable kSoundOperands = SoundOperands();

uint16_t TrackBit(int t) { return static_cast<uint16_t>(1u << t); }

// The song's bytes from one track's place on; every byte asked for is checked against
// the song's end, and a jump against both ends.
struct SongCursor {
  uint8_t* song;
  size_t size;
  size_t at;

  bool Byte(uint8_t* out) {
    if (at >= size) return false;
    *out = song[at++];
    return true;
  }
  bool Word(uint32_t* out) {
    if (at > size || size - at < 2) return false;
    *out = (uint32_t{song[at]} << 8) | song[at + 1];
    at += 2;
    return true;
  }
  bool Skip(size_t count) {
    if (count > size - at) return false;
    at += count;
    return true;
  }
  // A byte elsewhere in the song, by offset (negative offsets are outside too).
  uint8_t* ByteAt(int64_t offset) {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size) return nullptr;
    return &song[static_cast<size_t>(offset)];
  }
  bool JumpTo(int64_t offset) {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size) return false;
    at = static_cast<size_t>(offset);
    return true;
  }
};

// Jump words count back from the byte behind them: 0x10000 - w bytes.
int64_t Back(uint32_t word) { return 0x10000 - int64_t{word}; }

void JoinLateTracks(MdxWalk& walk) {
  if (walk.trackCount <= kMdxFirstTracks) return;
  // They take their turns after tracks 0 to 8 from this step on, their counters
  // counting down from what they held.
  if (!walk.joined) {
    for (int t = kMdxFirstTracks; t < kMdxTrackSlots; ++t) {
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
// late track that has not joined keeps it until it does.
void SetCounterOf(MdxWalk& walk, int t, uint32_t steps) {
  if (walk.waiting & TrackBit(t)) return;
  if (t >= kMdxFirstTracks && !walk.joined) {
    walk.tracks[t].heldCounter = steps;
    return;
  }
  if (t <= walk.turn) {
    walk.readsAt[t] = walk.step + steps;
    return;
  }
  walk.readsAt[t] = walk.step + steps - 1;
  if (steps == 1) {
    walk.readingNow |= TrackBit(t);
  } else {
    walk.readingNow &= static_cast<uint16_t>(~TrackBit(t));
  }
}

// F6 n 00: the third byte is the repeat's working counter, set to n as it starts.
Command RepeatStart(SongCursor& cursor) {
  uint8_t count = 0;
  if (!cursor.Byte(&count)) return Command::Fails;
  uint8_t* counter = cursor.ByteAt(static_cast<int64_t>(cursor.at));
  if (!counter) return Command::Fails;
  *counter = count;
  cursor.at += 1;
  return Command::Continue;
}

// F5 w: the counter behind the matching F6 n counts down; the repeat goes round again
// unless it reached 0.
Command RepeatEnd(SongCursor& cursor) {
  uint32_t word = 0;
  if (!cursor.Word(&word)) return Command::Fails;
  int64_t start = static_cast<int64_t>(cursor.at) - Back(word);
  uint8_t* counter = cursor.ByteAt(start - 1);
  if (!counter) return Command::Fails;
  *counter = static_cast<uint8_t>(*counter - 1);
  if (*counter == 0) return Command::Continue;
  return cursor.JumpTo(start) ? Command::Continue : Command::Fails;
}

// F4 w: w leads forward to the word of the matching F5; on the repeat's last pass (its
// counter at 1) the rest of the repeat is left out.
Command RepeatEscape(SongCursor& cursor) {
  uint32_t word = 0;
  if (!cursor.Word(&word)) return Command::Fails;
  int64_t endWordAt = static_cast<int64_t>(cursor.at) + word;
  const uint8_t* high = cursor.ByteAt(endWordAt);
  const uint8_t* low = cursor.ByteAt(endWordAt + 1);
  if (!high || !low) return Command::Fails;
  int64_t start = endWordAt + 2 - Back((uint32_t{*high} << 8) | *low);
  const uint8_t* counter = cursor.ByteAt(start - 1);
  if (!counter) return Command::Fails;
  if (*counter != 1) return Command::Continue;
  return cursor.JumpTo(endWordAt + 2) ? Command::Continue : Command::Fails;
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

Command SkipOperands(SongCursor& cursor, size_t count) {
  return cursor.Skip(count) ? Command::Continue : Command::Fails;
}

// EC, EB, EA: one byte to switch the LFO off or on, or five to set it.
Command Lfo(SongCursor& cursor) {
  uint8_t first = 0;
  if (!cursor.Byte(&first)) return Command::Fails;
  return first >= kMdxLfoSwitchFirst ? Command::Continue : SkipOperands(cursor, 4);
}

Command Execute(MdxWalk& walk, int t, SongCursor& cursor, uint8_t command);

// E7 04 t x ...: sets track t's counter (x a rest or note length) or carries one of the
// commands it may carry; anything else leaves the song untimed.
Command ForOtherTrack(MdxWalk& walk, int t, SongCursor& cursor) {
  uint8_t target = 0;
  uint8_t command = 0;
  if (!cursor.Byte(&target) || !cursor.Byte(&command)) return Command::Fails;
  if (target >= kMdxCommandTracks) return Command::Fails;
  if (command <= kMdxRestLast) {
    SetCounterOf(walk, target, uint32_t{command} + 1);
    return Command::Continue;
  }
  if (command <= kMdxNoteLast) {
    uint8_t length = 0;
    if (!cursor.Byte(&length)) return Command::Fails;
    SetCounterOf(walk, target, uint32_t{length} + 1);
    return Command::Continue;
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

bool ReadTrack(MdxWalk& walk, int t) {
  MdxTrack& track = walk.tracks[t];
  SongCursor cursor{walk.song.data(), walk.song.size(), track.position};
  const MdxWalkLimits& limits = walk.limits;
  uint64_t allowed = limits.commandsInAll > walk.commands ? limits.commandsInAll - walk.commands : 0;
  if (allowed > limits.commandsPerRead) allowed = limits.commandsPerRead;
  for (uint64_t inRead = 1; inRead <= allowed; ++inRead) {
    uint8_t command = 0;
    if (!cursor.Byte(&command)) return false;
    Command done = Command::ReadEnds;
    // Most reads end at their first command, a note or a rest: taken here, before the
    // table of the others.
    if (command <= kMdxRestLast) {
      SetCounter(walk, t, uint32_t{command} + 1);
    } else if (command <= kMdxNoteLast) {
      uint8_t length = 0;
      if (!cursor.Byte(&length)) return false;
      SetCounter(walk, t, uint32_t{length} + 1);
    } else if (kSoundOperands.operands[command - kMdxEndFirst] >= 0) {
      if (!cursor.Skip(static_cast<size_t>(kSoundOperands.operands[command - kMdxEndFirst]))) return false;
      continue;
    } else {
      done = Execute(walk, t, cursor, command);
    }
    if (done == Command::Fails) return false;
    if (done == Command::ReadEnds) {
      track.position = cursor.at;
      walk.commands += inRead;
      return true;
    }
  }
  return false;
}

}  // namespace orvela
