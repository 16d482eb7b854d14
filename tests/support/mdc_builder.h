// MDC songs for tests, the fuzz target and the benchmark: a builder of command streams
// and whole files, a generator of well-formed songs, and a shaper that turns arbitrary
// bytes into MDC-shaped files so that fuzzing reaches deep into the translation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// A variable-length number in its shortest form (7 bits per byte, high group first).
Bytes VarNum(uint32_t value);

// An MDC command stream, command by command.
class MdcStream {
 public:
  MdcStream& Raw(std::initializer_list<uint8_t> bytes);
  MdcStream& Raw(const Bytes& bytes);
  // m < 0x80; volume < 0x80 (0 = none).
  MdcStream& Note(uint8_t m, uint8_t volume, uint32_t length, uint32_t gate);
  // The two-byte form: length and gate both steps (0 ... 127).
  MdcStream& ShortNote(uint8_t m, uint8_t steps);
  MdcStream& Rest(uint32_t length);
  MdcStream& Tie();
  MdcStream& RepeatStart(uint8_t count);
  MdcStream& RepeatEscape();
  MdcStream& RepeatEnd();
  MdcStream& Portamento(int16_t amount, uint32_t length);
  // 0xC0/0xC1/0xC2 (modulationA) or 0xC5/0xC6/0xC7 (modulationB, 8-bit amount).
  MdcStream& ModulationA(uint8_t shape, uint32_t divisor, int16_t amount);
  MdcStream& ModulationB(uint8_t shape, uint32_t divisor, int8_t amount);
  MdcStream& ModulationSwitchA(bool on);
  MdcStream& ModulationSwitchB(bool on);
  MdcStream& Tempo(uint16_t w);
  // The end marker with its word as given (0 = no loop).
  MdcStream& End(uint16_t word = 0);
  // The end marker whose word leads back to stream offset target.
  MdcStream& EndLoopingTo(size_t target);

  size_t Size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

struct MdcTrackEntry {
  uint8_t channel = 0;
  Bytes stream;
};

struct MdcVoiceEntry {
  uint8_t high = 0;
  uint8_t low = 0;
  Bytes parameters;        // 26 bytes; shorter ones are padded with zeros
  uint16_t entryLength = 30;  // entries longer than 30 bytes are padded
};

struct MdcSong {
  bool hasTitle = false;
  Bytes title;  // written as given, followed by 0x1A
  bool hasPdxName = false;
  std::string pdxName;  // followed by NUL
  std::vector<MdcTrackEntry> tracks;
  bool hasVoices = false;
  std::vector<MdcVoiceEntry> voices;
  int voiceCount = -1;          // the block's count word; -1 = voices.size()
  int64_t voiceBlockLength = -1;  // the block's length word; -1 = 6 + the entries
};

// Where MdcFile put things (offsets from the start of the file).
struct MdcFileLayout {
  uint32_t trackTable = 0;
  uint32_t title = 0;
  uint32_t voices = 0;
  uint32_t pdxName = 0;
  std::vector<uint32_t> streams;  // of each entry, from the start of the file
};

// The 64-byte header ("MDC" 0x1A, offsets at 16, 20, 24, 28), then title, PDX name,
// track table, streams and voice block. Absent parts get offset 0.
Bytes MdcFile(const MdcSong& song, MdcFileLayout* layout = nullptr);

void PutBE32At(Bytes& bytes, size_t offset, uint32_t value);
void PutBE16At(Bytes& bytes, size_t offset, uint16_t value);

// A short song of two channels for the length tests: the first plays a phrase twice
// (escaping a rest on its last pass) and loops back behind its tempo; the second ends.
Bytes LoopingMdcSong();

// A well-formed song: the given channels, each a stream of about commandsPerChannel
// commands of every kind (notes, long notes, rests, ties, portamento, both
// modulations, nested repeats with and without escapes, tempo, one-byte commands,
// LFO delay pairs), ending with a loop to an earlier command. Deterministic per seed.
struct MdcSongShape {
  std::vector<uint8_t> channels = {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23};
  size_t commandsPerChannel = 100;
  std::string pdxName;  // empty = no PDX name
  int voices = 4;
};
Bytes GenerateMdcSong(uint32_t seed, const MdcSongShape& shape = {});

// A short generated song of three channels whose PDX name is bankName.
Bytes MdcNamingBank(const std::string& bankName);

// An MDC-shaped file made from arbitrary bytes, taken as a stream of choices: header
// offsets that are mostly right and sometimes wild, track entries with any channel,
// streams of commands from the whole byte range with loop words that hit or miss,
// voices, titles and names that may run to the end. Any input gives some file.
Bytes MdcShapedInput(const uint8_t* data, size_t size);

}  // namespace orvela::test
