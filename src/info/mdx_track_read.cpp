// The track commands of the MDX format as far as they bear on time: how long each one
// is, which ones end a read, and what the rest do to counters, repeats, loops, Timer B,
// the sync flags and the fade. Commands that only shape the sound are stepped over.
#include <cstdint>
#include <cstring>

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

// Lengths of the commands that a track reading ahead takes without a look at what they
// do: rests, notes and the sound commands of one length; 0 for all others.
struct PlainLengthTable {
  uint8_t bytes[256];
};
constexpr PlainLengthTable PlainLengths() {
  PlainLengthTable table{};
  for (int code = 0; code <= 0xFF; ++code) {
    const MdxCommandRow& row = MdxCommand(static_cast<uint8_t>(code));
    bool plain = row.length == MdxLength::Fixed &&
                 (row.timing == MdxTiming::Rest || row.timing == MdxTiming::Note ||
                  row.timing == MdxTiming::None);
    table.bytes[code] = plain ? row.bytes : 0;
  }
  return table;
}
constexpr PlainLengthTable kPlainLengths = PlainLengths();

uint16_t TrackBit(int t) { return static_cast<uint16_t>(1u << t); }

// The song's bytes from one track's place on; every byte asked for is checked against
// the bytes the track may read (the song, or its own bytes when it reads ahead), and
// every byte changed against those it may change.
struct SongCursor {
  uint8_t* song;
  size_t lo;
  size_t size;  // the end of what may be read
  size_t at;
  bool writable;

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
  const uint8_t* ByteAt(int64_t offset) const {
    if (offset < static_cast<int64_t>(lo) || static_cast<uint64_t>(offset) >= size) return nullptr;
    return &song[static_cast<size_t>(offset)];
  }
  uint8_t* WritableByteAt(int64_t offset) {
    return writable ? const_cast<uint8_t*>(ByteAt(offset)) : nullptr;
  }
  bool JumpTo(int64_t offset) {
    if (!ByteAt(offset)) return false;
    at = static_cast<size_t>(offset);
    return true;
  }
};

SongCursor CursorOf(MdxWalk& walk, const MdxTrack& track) {
  const size_t size = walk.song.size();
  if (!walk.readAhead) return SongCursor{walk.song.data(), 0, size, track.position, true};
  return SongCursor{walk.song.data(), track.regionStart,
                    track.regionEnd < size ? track.regionEnd : size, track.position,
                    !track.regionShared};
}

// Jump words count back from the byte behind them: 0x10000 - w bytes.
int64_t Back(uint32_t word) { return 0x10000 - int64_t{word}; }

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

// F6 n 00: the third byte is the repeat's working counter, set to n as it starts.
Command RepeatStart(SongCursor& cursor) {
  uint8_t count = 0;
  if (!cursor.Byte(&count)) return Command::Fails;
  uint8_t* counter = cursor.WritableByteAt(static_cast<int64_t>(cursor.at));
  if (!counter) return Command::Fails;
  *counter = count;
  cursor.at += 1;
  return Command::Continue;
}

// F5 w: the counter behind the matching F6 n counts down; the repeat goes round again
// unless it reached 0.
Command RepeatEnd(SongCursor& cursor, int64_t* repeatStart = nullptr) {
  uint32_t word = 0;
  if (!cursor.Word(&word)) return Command::Fails;
  int64_t start = static_cast<int64_t>(cursor.at) - Back(word);
  if (repeatStart) *repeatStart = start;
  uint8_t* counter = cursor.WritableByteAt(start - 1);
  if (!counter) return Command::Fails;
  *counter = static_cast<uint8_t>(*counter - 1);
  if (*counter == 0) return Command::Continue;
  return cursor.JumpTo(start) ? Command::Continue : Command::Fails;
}

// F4 w: w leads forward to the word of the matching F5; on the repeat's last pass (its
// counter at 1) the rest of the repeat is left out.
Command RepeatEscape(SongCursor& cursor, int64_t* repeatStart = nullptr,
                     int64_t* repeatEndWord = nullptr) {
  uint32_t word = 0;
  if (!cursor.Word(&word)) return Command::Fails;
  int64_t endWordAt = static_cast<int64_t>(cursor.at) + word;
  if (repeatEndWord) *repeatEndWord = endWordAt;
  const uint8_t* high = cursor.ByteAt(endWordAt);
  const uint8_t* low = cursor.ByteAt(endWordAt + 1);
  if (!high || !low) return Command::Fails;
  int64_t start = endWordAt + 2 - Back((uint32_t{*high} << 8) | *low);
  if (repeatStart) *repeatStart = start;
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

// A repeat's pass as a track reading ahead takes it: from the start of the repeat's
// body to its F5. When the body holds nothing but rests, notes, sound commands and
// escapes that are not taken, it changes no byte and runs straight through, so every
// pass takes the same steps and commands, but the last, which an escape to behind the
// F5 cuts short at the same place each time: after one pass has been watched, the
// others are counted instead of read.
struct RepeatPass {
  bool open = false;
  size_t start = 0;  // of the body, behind F6 n 00
  uint64_t step = 0;
  uint64_t total = 0;
  // The first escape on the repeat's own counter: where it leads, and the steps,
  // commands (itself included) and commands of the read in progress up to it.
  bool escapes = false;
  int64_t escapeTo = 0;
  uint64_t escapeSteps = 0;
  uint64_t escapeCommands = 0;
  uint64_t escapeInRead = 0;
  // Every escape in the body leads to one F5's word: to be kept, the pass's escapes
  // must all be this repeat's own, so that nothing outside its body decides them.
  bool anyEscape = false;
  bool mixedEscapes = false;
  int64_t escapeWord = 0;

  void Begin(size_t bodyStart, uint64_t atStep, uint64_t atTotal) {
    open = true;
    start = bodyStart;
    step = atStep;
    total = atTotal;
    escapes = false;
    anyEscape = false;
    mixedEscapes = false;
  }
  void Escape(int64_t word, bool own, uint64_t atStep, uint64_t atTotal, uint64_t inRead) {
    if (anyEscape && word != escapeWord) mixedEscapes = true;
    if (!anyEscape) {
      anyEscape = true;
      escapeWord = word;
    }
    if (!own || escapes) return;
    escapes = true;
    escapeTo = word + 2;
    escapeSteps = atStep - step;
    escapeCommands = atTotal - total;
    escapeInRead = inRead;
  }
};

MdxKnownPass& KnownPassAt(MdxWalk& walk, size_t start) {
  return walk.knownPasses[(start ^ (start >> 5)) % kMdxKnownPasses];
}

// Keeps a pass just watched, ending behind its F5 at endAt with inRead commands in the
// read in progress, when nothing outside its body decides it.
void KeepPass(MdxWalk& walk, const RepeatPass& pass, size_t endAt, uint64_t steps,
              uint64_t commands, uint64_t inRead) {
  if (pass.mixedEscapes) return;
  if (pass.anyEscape && (pass.escapeWord + 2 != static_cast<int64_t>(endAt) || pass.escapeSteps == 0)) return;
  const size_t length = endAt - pass.start;
  if (length > kMdxKeptBytes - walk.keptBytes.size()) return;
  MdxKnownPass& known = KnownPassAt(walk, pass.start);
  known.start = pass.start;
  known.end = endAt;
  known.keptAt = walk.keptBytes.size();
  walk.keptBytes.insert(walk.keptBytes.end(), walk.song.begin() + static_cast<std::ptrdiff_t>(pass.start),
                        walk.song.begin() + static_cast<std::ptrdiff_t>(endAt));
  known.steps = steps;
  known.commands = commands;
  known.endInRead = inRead;
  known.escapes = pass.escapes;
  known.escapeSteps = pass.escapeSteps;
  known.escapeCommands = pass.escapeCommands;
  known.escapeInRead = pass.escapeInRead;
}

// At F6, with the counter just set and the cursor at the body's start: the whole repeat
// counted from a pass kept before, when its body is still as it was and the repeat ends
// within the steps read ahead up to until. *inRead: the commands of the read in
// progress, F6 included, and after it.
bool CountKnownRepeat(MdxWalk& walk, SongCursor& cursor, uint64_t perRead, uint64_t* step,
                      uint64_t* total, uint64_t* inRead) {
  const MdxKnownPass& known = KnownPassAt(walk, cursor.at);
  if (known.start != cursor.at || known.end > cursor.size) return false;
  uint8_t* counter = cursor.WritableByteAt(static_cast<int64_t>(cursor.at) - 1);
  // The reads across the passes' borders are within the limit of one read.
  if (!counter || *inRead + known.commands + 1 > perRead) return false;
  const uint64_t passes = *counter == 0 ? 256 : *counter;
  const uint64_t full = known.escapes ? passes - 1 : passes;
  const uint64_t steps = full * known.steps + (known.escapes ? known.escapeSteps : 0);
  if (std::memcmp(walk.keptBytes.data() + known.keptAt, walk.song.data() + known.start,
                  known.end - known.start) != 0) {
    return false;
  }
  *step += steps;
  *total += full * known.commands + (known.escapes ? known.escapeCommands : 0);
  *inRead = known.escapes ? known.escapeInRead : known.endInRead;
  *counter = known.escapes ? 1 : 0;
  cursor.at = known.end;
  return true;
}

// At the repeat's F5 (its command byte at endAt - 3, the counter just counted down and
// the cursor back at the body's start): the passes that are the same as the one watched
// are counted, as many as end within the steps read ahead up to until, and the counter
// counted down by as many; when they reach the last pass and its escape leads behind
// this F5, that pass is counted too, up to its escape. The read in progress ends the
// same way in each pass, so its commands stay as they are, or become those up to the
// escape (*inRead).
void SkipPasses(MdxWalk& walk, RepeatPass& pass, SongCursor& cursor, size_t endAt,
                uint64_t perRead, uint64_t* step, uint64_t totalNow, uint64_t* total,
                uint64_t* inRead) {
  pass.open = false;
  const uint64_t steps = *step - pass.step;
  const uint64_t commands = totalNow - pass.total;
  uint8_t* counter = cursor.WritableByteAt(static_cast<int64_t>(pass.start) - 1);
  // A pass with no rest or note makes one read of every pass; one of many commands, a
  // read across two passes that could pass the limit of one read.
  if (!counter || steps == 0 || commands >= perRead) return;
  KeepPass(walk, pass, endAt, steps, commands, *inRead);
  uint64_t same = pass.escapes ? *counter - 1u : *counter;
  // The last pass, up to its escape, with a rest or a note before the escape so that
  // the read in progress there is the one watched.
  if (pass.escapes && pass.escapeTo == static_cast<int64_t>(endAt) && pass.escapeSteps != 0) {
    *counter = 1;
    *step += same * steps + pass.escapeSteps;
    *total += same * commands + pass.escapeCommands;
    *inRead = pass.escapeInRead;
    cursor.at = endAt;
    return;
  }
  if (same == 0) return;
  *counter = static_cast<uint8_t>(*counter - same);
  *step += same * steps;
  *total += same * commands;
  if (*counter == 0) cursor.at = endAt;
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

// Whether a track reading ahead takes the command itself.
bool TakenAhead(uint8_t command) {
  if (kPlainLengths.bytes[command] != 0) return true;
  switch (MdxCommand(command).timing) {
    case MdxTiming::None: case MdxTiming::RepeatStart: case MdxTiming::RepeatEnd:
    case MdxTiming::RepeatEscape:
      return true;
    default:
      return false;
  }
}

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

bool ReadAhead(MdxWalk& walk, int t) {
  MdxTrack& track = walk.tracks[t];
  SongCursor cursor = CursorOf(walk, track);
  const uint8_t* const song = cursor.song;
  const size_t end = cursor.size;
  const uint64_t perRead = walk.limits.commandsPerRead;
  const uint64_t inAll = walk.limits.commandsInAll;
  const uint64_t until = walk.step + kMdxReadAheadSteps;
  uint64_t step = walk.readsAt[t];
  uint64_t inRead = track.takenInRead;  // commands of the read in progress
  uint64_t total = walk.commands + inRead;
  size_t at = cursor.at;
  RepeatPass pass;
  // Where reads begin and end matters to no other track here, so rests, notes and
  // sound commands are taken alike, in one run without a branch on which they are.
  // Steps grow only as a read ends, so the horizon is looked at between reads.
  while (step <= until) {
    if (at >= end) return false;
    const uint8_t command = song[at];
    uint64_t count = inRead + 1;
    if (count > perRead || total >= inAll) return false;
    const uint8_t length = kPlainLengths.bytes[command];
    if (length != 0) {
      if (end - at < length) return false;
      // A rest's length is its own byte, a note's its last one. All ones for a rest
      // or a note, which end the read, and 0 for a sound command: a mask, since which
      // of them comes next cannot be guessed.
      const uint64_t ends = uint64_t{((uint32_t{command} + 0x20) >> 8) ^ 1u} * ~uint64_t{0};
      const uint64_t last = song[at + length - 1];
      step += (last + 1) & ends;
      inRead = count & ~ends;
      at += length;
      ++total;
      continue;
    }
    cursor.at = at + 1;
    Command done = Command::Fails;
    int64_t repeatStart = 0;
    int64_t endWord = 0;
    switch (MdxCommand(command).timing) {
      case MdxTiming::None:  // the LFOs, of two lengths
        done = Lfo(cursor);
        break;
      case MdxTiming::RepeatStart:
        done = RepeatStart(cursor);
        if (done == Command::Fails) break;
        if (CountKnownRepeat(walk, cursor, perRead, &step, &total, &count)) {
          pass.open = false;
        } else {
          pass.Begin(cursor.at, step, total + 1);
        }
        break;
      case MdxTiming::RepeatEnd:
        done = RepeatEnd(cursor, &repeatStart);
        if (done == Command::Fails) break;
        if (pass.open && repeatStart == static_cast<int64_t>(pass.start) && cursor.at == pass.start) {
          SkipPasses(walk, pass, cursor, at + 3, perRead, &step, total + 1, &total, &count);
        } else {
          pass.open = false;
        }
        // A repeat that goes round again: its next pass is watched from its start.
        if (!pass.open && cursor.at < at && repeatStart == static_cast<int64_t>(cursor.at)) {
          pass.Begin(cursor.at, step, total + 1);
        }
        break;
      case MdxTiming::RepeatEscape:
        done = RepeatEscape(cursor, &repeatStart, &endWord);
        // Taken, it leaves the pass; not taken, it looks at a counter no pass changes,
        // or at the repeat's own, which is 2 or more on every pass but the last (and
        // which it may not take for a word).
        if (cursor.at != at + 3) pass.open = false;
        if (endWord + 2 == static_cast<int64_t>(pass.start) || endWord + 1 == static_cast<int64_t>(pass.start)) {
          pass.open = false;
        }
        if (pass.open) {
          pass.Escape(endWord, repeatStart == static_cast<int64_t>(pass.start), step, total + 1, count);
        }
        break;
      default:
        // Seen by other tracks: it waits for its step, with what its read took before.
        track.position = at;
        track.takenInRead = inRead;
        walk.readsAt[t] = step;
        walk.commands = total - inRead;
        return true;
    }
    if (done == Command::Fails) return false;
    at = cursor.at;
    inRead = count;
    ++total;
  }
  track.position = at;
  track.takenInRead = 0;
  walk.readsAt[t] = step;
  walk.commands = total;
  return true;
}

void MarkTrackRegions(MdxWalk& walk) {
  for (int t = 0; t < walk.trackCount; ++t) {
    MdxTrack& track = walk.tracks[t];
    track.regionStart = track.position;
    track.regionEnd = walk.song.size();
    track.regionShared = false;
    for (int u = 0; u < walk.trackCount; ++u) {
      const size_t other = walk.tracks[u].position;
      if (u != t && other == track.position) track.regionShared = true;
      if (other > track.position && other < track.regionEnd) track.regionEnd = other;
    }
  }
}

}  // namespace orvela
