/*
 * Builds MDC files in memory, either from hand-made command streams or from a seed. MdcStream
 * appends the bytes of one command per call and returns itself, so calls chain; finished streams
 * go into an MdcSong, which MdcFile lays out behind a 64-byte header, filling in offsets once the
 * positions are known. Generated songs take their choices from a single FixtureRandom passed from
 * track to track and on to the voices. The order and number of draws are therefore part of the
 * result: one draw more or less changes the bytes that follow it.
 */
#include "support/mdc_builder.h"

#include <algorithm>
#include <cstring>

#include "support/fixture_random.h"

namespace orvela::test {

// Writes seven bits per byte, highest group first, with bit 7 set on each byte but the last. 200
// splits into 0x48 and 0x01 and comes out as 81 48; 0 still gives one byte, and 32 bits need at
// most five.
Bytes VarNum(uint32_t value) {
  uint8_t groups[5];
  size_t n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = groups[n - 1 - i] | (n - 1 - i != 0 ? 0x80 : 0);
  return out;
}

MdcStream& MdcStream::Raw(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}
MdcStream& MdcStream::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
// Keep volume below 0x80: with bit 7 set, the second byte is what ShortNote writes.
MdcStream& MdcStream::Note(uint8_t m, uint8_t volume, uint32_t length, uint32_t gate) {
  Raw({m, volume});
  Raw(VarNum(length));
  return Raw(VarNum(gate));
}
// Steps share their byte with the marker bit, so only 0 to 127 survive.
MdcStream& MdcStream::ShortNote(uint8_t m, uint8_t steps) {
  return Raw({m, static_cast<uint8_t>(0x80 | steps)});
}
MdcStream& MdcStream::Rest(uint32_t length) {
  Raw({0x80});
  return Raw(VarNum(length));
}
MdcStream& MdcStream::Tie() { return Raw({0x86}); }
MdcStream& MdcStream::RepeatStart(uint8_t count) { return Raw({0x88, count, 0x00}); }
MdcStream& MdcStream::RepeatEscape() { return Raw({0x8A, 0x00, 0x00}); }
MdcStream& MdcStream::RepeatEnd() { return Raw({0x89, 0x00, 0x00}); }
MdcStream& MdcStream::Portamento(int16_t amount, uint32_t length) {
  uint16_t w = static_cast<uint16_t>(amount);
  Raw({0xB8, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
  return Raw(VarNum(length));
}
// Shape values 0x80 and 0x81 would give the same bytes as ModulationSwitchA, which uses the same
// 0xC0 command.
MdcStream& MdcStream::ModulationA(uint8_t shape, uint32_t divisor, int16_t amount) {
  uint16_t w = static_cast<uint16_t>(amount);
  Raw({0xC0, shape, 0xC1});
  Raw(VarNum(divisor));
  return Raw({0xC2, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
}
MdcStream& MdcStream::ModulationB(uint8_t shape, uint32_t divisor, int8_t amount) {
  Raw({0xC5, shape, 0xC6});
  Raw(VarNum(divisor));
  return Raw({0xC7, static_cast<uint8_t>(amount)});
}
MdcStream& MdcStream::ModulationSwitchA(bool on) {
  return Raw({0xC0, static_cast<uint8_t>(on ? 0x81 : 0x80)});
}
MdcStream& MdcStream::ModulationSwitchB(bool on) {
  return Raw({0xC5, static_cast<uint8_t>(on ? 0x81 : 0x80)});
}
MdcStream& MdcStream::Tempo(uint16_t w) {
  return Raw({0xF0, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
}
MdcStream& MdcStream::End(uint16_t word) {
  return Raw({0xFE, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}
MdcStream& MdcStream::EndLoopingTo(size_t target) {
  // The marker's word w leads to (marker + 3) - (65536 - w).
  size_t behind = bytes_.size() + 3;
  // The distance counts from behind the three-byte marker and must stay below 65536 to fit the
  // word. A marker at 30 with target 3 goes back 33 - 3 = 30 bytes, so the word is 65506, or FF
  // E2.
  return End(static_cast<uint16_t>(65536 - (behind - target)));
}

// Overwrites in place without growing the vector, so all four bytes must exist already.
void PutBE32At(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
void PutBE16At(Bytes& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 1] = static_cast<uint8_t>(value);
}

namespace {
// (GCC 12 warns falsely about vector::insert behind a sized construction.)
void Append(Bytes& out, const void* bytes, size_t count) {
  size_t at = out.size();
  out.resize(at + count);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (count != 0) std::memcpy(out.data() + at, bytes, count);
}
}  // namespace

Bytes MdcFile(const MdcSong& song, MdcFileLayout* layout) {
  MdcFileLayout where;
  Bytes file(64, 0);
  file[0] = 'M';
  file[1] = 'D';
  file[2] = 'C';
  file[3] = 0x1A;
  if (song.hasTitle) {
    where.title = static_cast<uint32_t>(file.size());
    Append(file, song.title.data(), song.title.size());
    file.push_back(0x1A);
  }
  if (song.hasPdxName) {
    where.pdxName = static_cast<uint32_t>(file.size());
    Append(file, song.pdxName.data(), song.pdxName.size());
    file.push_back(0x00);
  }
  where.trackTable = static_cast<uint32_t>(file.size());
  size_t n = song.tracks.size();
  file.push_back(static_cast<uint8_t>(n >> 8));
  file.push_back(static_cast<uint8_t>(n));
  size_t entries = file.size();
  // The table is reserved before the streams because each offset is known only once its stream's
  // position is reached.
  file.resize(file.size() + 8 * n, 0);
  for (size_t j = 0; j < n; ++j) {
    uint32_t stream = static_cast<uint32_t>(file.size());
    where.streams.push_back(stream);
    // Stream offsets count from the track table, unlike the header's offsets, which count from the
    // start of the file. With two tracks the first stream lies at 2 + 2 * 8 = 18.
    PutBE32At(file, entries + 8 * j, stream - where.trackTable);
    file[entries + 8 * j + 5] = song.tracks[j].channel;
    Append(file, song.tracks[j].stream.data(), song.tracks[j].stream.size());
  }
  if (song.hasVoices) {
    where.voices = static_cast<uint32_t>(file.size());
    size_t block = file.size();
    file.resize(block + 6, 0);
    for (const MdcVoiceEntry& v : song.voices) {
      size_t entry = file.size();
      // Four leading bytes and up to 26 parameters are written below, so an entry takes at least
      // 30 bytes even when its declared length is smaller.
      file.resize(entry + std::max<size_t>(v.entryLength, 30), 0);
      PutBE16At(file, entry, v.entryLength);
      file[entry + 2] = v.high;
      file[entry + 3] = v.low;
      // Missing parameters stay 0 and those past 26 are dropped.
      std::copy_n(v.parameters.begin(), std::min<size_t>(v.parameters.size(), 26),
                  file.begin() + entry + 4);
    }
    // A negative value asks for the real length, which includes the block's own six leading bytes;
    // any other value is written as given, even if it disagrees with the content. The voice count
    // works the same way.
    int64_t length = song.voiceBlockLength >= 0 ? song.voiceBlockLength
                                                : static_cast<int64_t>(file.size() - block);
    PutBE32At(file, block, static_cast<uint32_t>(length));
    int count = song.voiceCount >= 0 ? song.voiceCount : static_cast<int>(song.voices.size());
    PutBE16At(file, block + 4, static_cast<uint16_t>(count));
  }
  PutBE32At(file, 16, where.trackTable);
  PutBE32At(file, 20, where.title);
  PutBE32At(file, 24, where.voices);
  PutBE32At(file, 28, where.pdxName);
  if (layout) *layout = where;
  return file;
}

namespace {

// Repeats nest at most three deep, so escaped uses slots 1 to 3 and slot 0 stays idle.
Bytes GeneratedStream(FixtureRandom& c, size_t commands) {
  MdcStream s;
  std::vector<size_t> topLevelStarts;
  int depth = 0;
  bool escaped[4] = {false, false, false, false};
  for (size_t i = 0; i < commands; ++i) {
    // Only commands outside every repeat may become the loop target; a jump into a repeat would
    // meet its end without its start.
    if (depth == 0) topLevelStarts.push_back(s.Size());
    // Drawn for every command, even those that play no note, so removing it from those cases would
    // shift the later draws.
    uint8_t note = static_cast<uint8_t>(20 + c.Below(70));
    switch (c.Below(20)) {
      case 0: case 1: case 2: case 3: case 4:
        s.ShortNote(note, static_cast<uint8_t>(1 + c.Below(96)));
        break;
      case 5: case 6: {
        uint32_t length = 1 + c.Below(192);
        uint8_t volume = static_cast<uint8_t>(c.Below(4) == 0 ? 1 + c.Below(127) : 0);
        // The gate lies between 1 and length, and equals length in at least two of three cases.
        uint32_t gate = c.Below(3) == 0 ? length - c.Below(length) : length;
        s.Note(note, volume, length, gate);
        break;
      }
      case 7: {  // long notes, cut into pieces
        uint32_t length = 200 + c.Below(400);
        s.Note(note, 0, length, length - c.Below(100));
        break;
      }
      case 8:
        s.Rest(1 + c.Below(300));
        break;
      case 9:
        s.Tie().ShortNote(note, static_cast<uint8_t>(1 + c.Below(48)));
        break;
      case 10: {
        int16_t amount = static_cast<int16_t>(static_cast<int>(c.Below(2000)) - 1000);
        s.Portamento(amount, 1 + c.Below(96));
        break;
      }
      case 11: {
        // Shape and divisor are drawn in statements of their own because C++ leaves the order of
        // evaluating function arguments open, and another order would swap the draws between
        // compilers.
        uint8_t shape = static_cast<uint8_t>(c.Below(3));
        uint32_t divisor = 1 + c.Below(8);
        s.ModulationA(shape, divisor, static_cast<int16_t>(static_cast<int>(c.Below(4000)) - 2000));
        break;
      }
      case 12: {
        uint8_t shape = static_cast<uint8_t>(c.Below(3));
        uint32_t divisor = 1 + c.Below(8);
        int8_t amount = static_cast<int8_t>(static_cast<int>(c.Below(200)) - 100);
        s.ModulationB(shape, divisor, amount);
        if (c.Below(2)) s.ModulationSwitchB(c.Below(2) != 0);
        break;
      }
      case 13:
        if (depth < 3) {
          s.RepeatStart(static_cast<uint8_t>(2 + c.Below(3)));
          // An earlier repeat at this depth may have left its flag set.
          escaped[++depth] = false;
        } else {
          s.ShortNote(note, 12);
        }
        break;
      case 14:
        // Each repeat gets at most one escape. The coin is drawn only if one is still possible;
        // when it fails, the repeat is closed instead.
        if (depth > 0 && !escaped[depth] && c.Below(2)) {
          s.RepeatEscape();
          escaped[depth] = true;
        } else if (depth > 0) {
          s.RepeatEnd();
          --depth;
        } else {
          s.Rest(24);
        }
        break;
      case 15:
        s.Tempo(static_cast<uint16_t>(60 + c.Below(200)));
        break;
      case 16: {
        uint8_t d = static_cast<uint8_t>(1 + c.Below(40));
        s.Raw({0xC4, d, 0xC9, static_cast<uint8_t>(c.Below(2) ? d : d + 1)});
        break;
      }
      case 17:
        s.Raw({0xA2, static_cast<uint8_t>(c.Below(256))});
        // The unsigned subtraction wraps, and the cast keeps the low byte: a draw of 0 gives 0xFD,
        // that is -3.
        s.Raw({0xA3, static_cast<uint8_t>(c.Below(7) - 3)});
        break;
      case 18:
        // A braced list is evaluated left to right, so these three draws keep their order.
        s.Raw({0xE0, static_cast<uint8_t>(c.Below(16)), 0xAE, static_cast<uint8_t>(c.Below(9)),
               0xA6, static_cast<uint8_t>(0xF0 + c.Below(4)), 0x8E, 0xFF});
        break;
      default:
        s.Raw({0xAC, static_cast<uint8_t>(c.Below(256)), 0xB0, 0x01, 0x02, 0xE5, 0x10, 0xEF, 0x00});
        break;
    }
  }
  // The loop body needs a note; close the open repeats first.
  s.ShortNote(60, 24);
  while (depth > 0) {
    s.RepeatEnd();
    --depth;
  }
  // With no commands the list is empty and the loop goes to the start. Otherwise the target always
  // lies before the closing note, so the loop contains it.
  size_t target = topLevelStarts.empty() ? 0 : topLevelStarts[c.Below(static_cast<uint32_t>(topLevelStarts.size()))];
  s.EndLoopingTo(target);
  return s.bytes();
}

}  // namespace

Bytes GenerateMdcSong(uint32_t seed, const MdcSongShape& shape) {
  FixtureRandom c(seed);
  MdcSong song;
  song.hasTitle = true;
  std::string title = "Generated song " + std::to_string(seed) + "\r\n";
  song.title.assign(title.begin(), title.end());
  song.hasPdxName = !shape.pdxName.empty();
  song.pdxName = shape.pdxName;
  // The channel number itself uses no draw, but the number of channels and commands decides where
  // the generator stands when the voices are filled.
  for (uint8_t channel : shape.channels) {
    song.tracks.push_back({channel, GeneratedStream(c, shape.commandsPerChannel)});
  }
  song.hasVoices = shape.voices > 0;
  for (int v = 0; v < shape.voices; ++v) {
    MdcVoiceEntry entry;
    entry.high = 0;
    entry.low = static_cast<uint8_t>(v + 1);
    for (int k = 0; k < 26; ++k) entry.parameters.push_back(static_cast<uint8_t>(c.Below(128)));
    song.voices.push_back(entry);
  }
  return MdcFile(song);
}

// The seed is fixed, so files for two bank names differ only in the name and the offsets it
// shifts.
Bytes MdcNamingBank(const std::string& bankName) {
  MdcSongShape shape;
  shape.channels = {0, 1, 2};
  shape.commandsPerChannel = 30;
  shape.pdxName = bankName;
  return GenerateMdcSong(11, shape);
}

Bytes LoopingMdcSong() {
  MdcSong song;
  song.hasTitle = true;
  const std::string title = "Looping MDC\r\n";
  song.title.assign(title.begin(), title.end());
  MdcStream melody;
  melody.Tempo(200).RepeatStart(2);
  for (uint8_t note : {60, 62, 64, 65}) melody.Note(note, 100, 48, 40);
  // Offset 3 skips the three-byte tempo command, so the loop resumes at the repeat start.
  melody.RepeatEscape().Rest(24).RepeatEnd().EndLoopingTo(3);
  MdcStream bass;
  bass.Note(36, 90, 96, 80).Note(43, 90, 96, 80).End();
  song.tracks = {{0, melody.bytes()}, {1, bass.bytes()}};
  return MdcFile(song);
}

}  // namespace orvela::test
