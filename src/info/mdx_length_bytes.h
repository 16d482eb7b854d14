// What the walker's readers share: the commands' lengths as tables, the cursor on the
// song's bytes that checks every byte asked for, and the repeat commands, which the
// reads in a step and the tracks reading ahead do alike.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/mdx_commands.h"
#include "info/mdx_walk.h"

namespace orvela {
namespace mdx_walk {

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

inline uint16_t TrackBit(int t) { return static_cast<uint16_t>(1u << t); }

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

inline SongCursor CursorOf(MdxWalk& walk, const MdxTrack& track) {
  const size_t size = walk.song.size();
  if (!walk.readAhead) return SongCursor{walk.song.data(), 0, size, track.position, true};
  return SongCursor{walk.song.data(), track.regionStart,
                    track.regionEnd < size ? track.regionEnd : size, track.position,
                    !track.regionShared};
}

// Jump words count back from the byte behind them: 0x10000 - w bytes.
inline int64_t Back(uint32_t word) { return 0x10000 - int64_t{word}; }

// F6 n 00: the third byte is the repeat's working counter, set to n as it starts.
inline Command RepeatStart(SongCursor& cursor) {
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
inline Command RepeatEnd(SongCursor& cursor, int64_t* repeatStart = nullptr) {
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
inline Command RepeatEscape(SongCursor& cursor, int64_t* repeatStart = nullptr,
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

inline Command SkipOperands(SongCursor& cursor, size_t count) {
  return cursor.Skip(count) ? Command::Continue : Command::Fails;
}

// EC, EB, EA: one byte to switch the LFO off or on, or five to set it.
inline Command Lfo(SongCursor& cursor) {
  uint8_t first = 0;
  if (!cursor.Byte(&first)) return Command::Fails;
  return first >= kMdxLfoSwitchFirst ? Command::Continue : SkipOperands(cursor, 4);
}

// Whether a track reading ahead takes the command itself.
inline bool TakenAhead(uint8_t command) {
  if (kPlainLengths.bytes[command] != 0) return true;
  switch (MdxCommand(command).timing) {
    case MdxTiming::None: case MdxTiming::RepeatStart: case MdxTiming::RepeatEnd:
    case MdxTiming::RepeatEscape:
      return true;
    default:
      return false;
  }
}

}  // namespace mdx_walk
}  // namespace orvela
