// The writer every byte of a translated MDX file goes through, in memory, with the
// translation state that travels in it. The whole file is made here first; whoever
// wants it on disk writes it with one write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orvela {

// One modulation's settings as the MDC commands give them, until they are complete
// enough for one combined MDX command.
struct ModulationRecord {
  uint32_t command = 0;   // kMdxPitchLfo for modulationA, kMdxVolumeLfo for modulationB
  uint32_t on = 0;        // bit 0 of the last on/off byte
  uint32_t shape = 0;     // 0 ... 127
  uint32_t divisor = 0;   // divides amount
  int32_t amount = 0;     // signed depth
  uint32_t setBits = 0;   // bit 0 shape, bit 1 divisor, bit 2 amount given since the last flush
};

constexpr uint32_t kModulationShapeSet = 1;
constexpr uint32_t kModulationDivisorSet = 2;
constexpr uint32_t kModulationAmountSet = 4;
constexpr uint32_t kModulationComplete = 7;

// The offset table's words count from the table's first byte and are unsigned, so the
// last byte a word can reach lies 65535 bytes behind it.
constexpr int64_t kMdxWordReach = 0xFFFF;

// Room for the whole track part of most songs at once: the offsets reach 64 KB.
constexpr size_t kMdxFirstRoom = 64 * 1024 + 256;

struct MdxWriter {
  // The output: bytes[0 ... total) have been put, and room - total bytes behind them
  // are free (not cleared: every byte below total was put).
  std::unique_ptr<uint8_t[]> bytes;
  size_t room = 0;
  int64_t total = 0;
  // The room taken at the first byte put (FirstMdxRoom of the input, for a song):
  // small inputs take little memory, large ones are not copied as they grow.
  size_t firstRoom = kMdxFirstRoom;

  // Output behind this position can no longer be addressed by the offset table; the
  // translation stops once total passes it (a song with a note of millions of steps
  // would otherwise write for ever), and the conversion then fails.
  int64_t reach = kMdxWordReach;
  bool tooFar = false;  // a jump word could not hold its distance
  bool failed = false;  // memory ran out, or a patch reached past what was put
  // Every command is translated the one-by-one way: the reference the fast way is held
  // to in the tests.
  bool oneByOne = false;

  // Translation state, set by ResetTrackState at the start of each track. The
  // portamento fields are wide so that (length - gate) x amount never overflows.
  int64_t portamentoAmount = 0;
  int64_t portamentoLength = 0;  // clock steps still to slide; 0 = none pending
  bool tie = false;
  ModulationRecord modulationA;
  ModulationRecord modulationB;
};

// The first room for the translation of an MDC file of inputSize bytes.
size_t FirstMdxRoom(size_t inputSize);

// Makes room for count more bytes and answers where they go; null when memory ran
// out (the writer is failed then, and PastReach stops the translation).
uint8_t* GrowMdxWriter(MdxWriter* writer, size_t count);

inline uint8_t* MdxRoom(MdxWriter* writer, size_t count) {
  if (writer->room - static_cast<size_t>(writer->total) >= count) {
    return writer->bytes.get() + writer->total;
  }
  return GrowMdxWriter(writer, count);
}

inline void PutBlock(MdxWriter* writer, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  uint8_t* at = MdxRoom(writer, count);
  if (!at) return;
  std::memcpy(at, bytes, count);
  writer->total += static_cast<int64_t>(count);
}

// The low 8 bits of value.
inline void PutByte(MdxWriter* writer, uint32_t value) {
  const uint8_t byte = static_cast<uint8_t>(value);
  PutBlock(writer, &byte, 1);
}

inline void Put2(MdxWriter* writer, uint32_t a, uint32_t b) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  PutBlock(writer, bytes, 2);
}

inline void Put3(MdxWriter* writer, uint32_t a, uint32_t b, uint32_t c) {
  const uint8_t bytes[3] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                            static_cast<uint8_t>(c)};
  PutBlock(writer, bytes, 3);
}

// Bits 8 to 15 of value, then bits 0 to 7 (a negative value gives its two's complement).
inline void PutBE16(MdxWriter* writer, int64_t value) {
  Put2(writer, static_cast<uint32_t>(value >> 8), static_cast<uint32_t>(value));
}

// Puts count copies of the size-byte pattern (1 ... 8 bytes), as a loop would that
// checks PastReach before each copy: once the output has passed the reach, no more
// copies follow. Long notes and rests are such runs of tied pieces.
void PutRepeated(MdxWriter* writer, const uint8_t* pattern, size_t size, int64_t count);

// The jump words, each counted from the byte behind its three-byte command. The driver
// reads an escape's word (0xF4) as a distance forward, 0 ... 0xFFFF bytes, and those of a
// repeat end (0xF5) and a loop (0xF1) as distances back, 0x10000 - w bytes, whatever
// their top bit. A loop word must not begin with 0x00, which reads as the end of the
// track (F1 00), so a loop leads at most 0xFF00 bytes back. A distance that its word
// cannot tell marks the writer tooFar (and the conversion fails).
enum class MdxJump { Escape, RepeatEnd, Loop };
bool JumpFits(MdxJump kind, int64_t distance);
void PutJump(MdxWriter* writer, MdxJump kind, int64_t distance);

// Changes count bytes already put, from the absolute position on; a patch that
// reaches past what was put marks the writer failed and changes nothing.
void PatchMdxWriter(MdxWriter* writer, int64_t position, const uint8_t* bytes, size_t count);

inline bool PastReach(const MdxWriter* writer) {
  return writer->total > writer->reach || writer->failed;
}

// Everything put so far, as the MDX file's bytes; the writer is left empty.
std::vector<uint8_t> TakeMdxBytes(MdxWriter* writer);

}  // namespace orvela
