// The layout of every MDC command: the one table that the walk over a stream, the
// check of each command and the translation's reading of operands all follow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/mdx_commands.h"
#include "platform/bounded.h"

namespace orvela {

constexpr uint8_t kMdcEndMarker = 0xFE;
constexpr size_t kMdcEndMarkerSize = 3;  // 0xFE and its big-endian loop word
constexpr int kMdcMaxNumbers = 2;

// What follows a command byte, in this order: operand bytes the translation reads,
// bytes it steps over without looking at them, variable-length numbers.
struct MdcLayout {
  bool known = false;  // false: an error command, or the end marker (where walks stop)
  uint8_t operands = 0;
  uint8_t skipped = 0;
  uint8_t numbers = 0;  // 0 ... kMdcMaxNumbers
  // The command byte, its operands and its skipped bytes.
  constexpr size_t FixedBytes() const { return 1u + operands + skipped; }
};

// What the translation does with a command: the stateful ones, which read or change the
// translation state, are handled one by one; every other one is Fixed, a shape of MDX
// bytes that the table alone gives (see MdcShape).
enum class MdcAction : uint8_t {
  Stop,  // an error command or the end marker: the walk stops in front of it
  Fixed,
  Note,            // m b length gate, b the volume
  ShortNote,       // m b, length and gate in b
  SignedNote,      // 0x81 m length, m a signed note number
  Rest,            // also drops a pending portamento and tie
  Tie,
  RepeatStart,
  RepeatEnd,
  RepeatEscape,
  Portamento,      // a signed amount, spread over a length
  LfoShape,        // a shape, or the LFO switched (bit 7 set)
  LfoDivisor,
  LfoAmountWord,   // a signed 16-bit amount
  LfoAmountByte,   // a signed 8-bit amount
  LfoDelay,
  LfoDelayPair,    // as LfoDelay, and takes up a 0xC9 behind it that asks the same
  VolumeSteps,     // a signed count of volume ups or downs
  Tempo,
};

// How a Fixed command's MDX bytes are made from it.
enum class MdcShape : uint8_t {
  Nothing,      // none at all
  Copy,         // the MDX command, then the operand bytes as they are
  VolumeByte,   // MDX volume of the operand: its low four bits, or its complement
  PanByte,      // MDX pan 0 ... 3 from an operand 0xF0 ... 0xF3; nothing for any other
  DetuneByte,   // MDX detune: the operand sign-extended to a word
  GateByte,     // MDX gate: the operand, 8 for 0
};

// One MDC command byte: its name, its layout (operand bytes the translation reads,
// bytes it steps over without looking at them, variable-length numbers, in this
// order) and the MDX command it becomes.
struct MdcLayoutRow {
  uint8_t code;
  const char* name;
  uint8_t operands;
  uint8_t skipped;
  uint8_t numbers;
  MdcAction action;
  uint8_t becomes;  // the MDX command written; 0 for those that write none
  MdcShape shape = MdcShape::Nothing;
};

// Every command but the notes (0x00 ... 0x7F) and 0xE7, whose layouts depend on their
// first operand byte (kMdcNoteRows, kMdcOpmLfoRows). A byte in none of these rows is an
// error command.
constexpr MdcLayoutRow kMdcCommandRows[] = {
    // code  name                 ops skip nums  action                   becomes
    {0x80, "rest",                0, 0, 1, MdcAction::Rest,          kMdxRestFirst},
    {0x81, "signed note",         1, 0, 1, MdcAction::SignedNote,    kMdxNoteFirst},
    {0x86, "tie",                 0, 0, 0, MdcAction::Tie,           kMdxTie},
    {0x88, "repeat start",        1, 1, 0, MdcAction::RepeatStart,   kMdxRepeatStart},
    {0x89, "repeat end",          0, 2, 0, MdcAction::RepeatEnd,     kMdxRepeatEnd},
    {0x8A, "repeat escape",       0, 2, 0, MdcAction::RepeatEscape,  kMdxRepeatEscape},
    {0x8E, "ignored",             0, 0, 0, MdcAction::Fixed,         0, MdcShape::Nothing},
    {0xA2, "volume",              1, 0, 0, MdcAction::Fixed,         kMdxVolume, MdcShape::VolumeByte},
    {0xA3, "volume steps",        1, 0, 0, MdcAction::VolumeSteps,   kMdxVolumeUp},
    {0xA6, "pan",                 1, 0, 0, MdcAction::Fixed,         kMdxPan, MdcShape::PanByte},
    {0xAC, "detune byte",         1, 0, 0, MdcAction::Fixed,         kMdxDetune, MdcShape::DetuneByte},
    {0xAE, "gate",                1, 0, 0, MdcAction::Fixed,         kMdxGate, MdcShape::GateByte},
    {0xB0, "detune word",         2, 0, 0, MdcAction::Fixed,         kMdxDetune, MdcShape::Copy},
    {0xB8, "portamento",          2, 0, 1, MdcAction::Portamento,    kMdxPortamento},
    {0xC0, "pitch LFO shape",     1, 0, 0, MdcAction::LfoShape,      kMdxPitchLfo},
    {0xC1, "pitch LFO divisor",   0, 0, 1, MdcAction::LfoDivisor,    kMdxPitchLfo},
    {0xC2, "pitch LFO amount",    2, 0, 0, MdcAction::LfoAmountWord, kMdxPitchLfo},
    {0xC4, "LFO delay",           0, 0, 1, MdcAction::LfoDelayPair,  kMdxLfoDelay},
    {0xC5, "volume LFO shape",    1, 0, 0, MdcAction::LfoShape,      kMdxVolumeLfo},
    {0xC6, "volume LFO divisor",  0, 0, 1, MdcAction::LfoDivisor,    kMdxVolumeLfo},
    {0xC7, "volume LFO amount",   1, 0, 0, MdcAction::LfoAmountByte, kMdxVolumeLfo},
    {0xC9, "second LFO delay",    0, 0, 1, MdcAction::LfoDelay,      kMdxLfoDelay},
    {0xE0, "voice",               1, 0, 0, MdcAction::Fixed,         kMdxVoice, MdcShape::Copy},
    {0xE5, "noise frequency",     1, 0, 0, MdcAction::Fixed,         kMdxNoiseFrequency, MdcShape::Copy},
    {0xE8, "OPM write",           2, 0, 0, MdcAction::Fixed,         kMdxOpmWrite, MdcShape::Copy},
    {0xEF, "ignored with a byte", 0, 1, 0, MdcAction::Fixed,         0, MdcShape::Nothing},
    {0xF0, "tempo",               2, 0, 0, MdcAction::Tempo,         kMdxTimerB},
    {0xFF, "ignored",             0, 0, 0, MdcAction::Fixed,         0, MdcShape::Nothing},
};

// The notes, by the second byte's bit 7: clear, it is the volume and the length and
// gate follow; set, its low bits are both.
constexpr MdcLayoutRow kMdcNoteRows[2] = {
    {0x00, "note", 1, 0, 2, MdcAction::Note, kMdxNoteFirst},
    {0x00, "short note", 1, 0, 0, MdcAction::ShortNote, kMdxNoteFirst},
};

// 0xE7 by its first operand's bit 7: clear, it and the four bytes behind it set the
// OPM's LFO; set, it alone switches it.
constexpr MdcLayoutRow kMdcOpmLfoRows[2] = {
    {0xE7, "OPM LFO", 5, 0, 0, MdcAction::Fixed, kMdxOpmLfo, MdcShape::Copy},
    {0xE7, "OPM LFO switch", 1, 0, 0, MdcAction::Fixed, kMdxOpmLfo, MdcShape::Copy},
};

struct MdcLayoutTable {
  MdcLayout of[2][256];  // [first operand byte >= 0x80][command byte]
  MdcAction action[2][256];
  uint8_t becomes[2][256];
  MdcShape shape[2][256];

  constexpr void Set(int high, const MdcLayoutRow& r, int code) {
    of[high][code] = MdcLayout{true, r.operands, r.skipped, r.numbers};
    action[high][code] = r.action;
    becomes[high][code] = r.becomes;
    shape[high][code] = r.shape;
  }
  constexpr MdcLayoutTable() : of(), action(), becomes(), shape() {
    for (const MdcLayoutRow& r : kMdcCommandRows) {
      Set(0, r, r.code);
      Set(1, r, r.code);
    }
    for (int high = 0; high < 2; ++high) {
      for (int m = 0; m < 0x80; ++m) Set(high, kMdcNoteRows[high], m);
      Set(high, kMdcOpmLfoRows[high], 0xE7);
    }
  }
};

inline constexpr MdcLayoutTable kMdcLayouts{};

// Reads one variable-length number at *position: 7 bits per byte, most significant
// first, bit 7 set on every byte but the last; bits above bit 31 fall away. Advances
// *position behind it and stores the value unless value is null; false when the number
// runs past the end of the image.
bool ReadVarNum(ByteView image, size_t* position, uint32_t* value);

// The length of the command at offset by the table, with every byte of it checked to
// lie inside the image; 0 where a walk stops: the end marker, an error command, a
// command cut by the end of the image, the end itself.
size_t CheckedMdcCommandLength(ByteView image, size_t offset);

// Reads a number that a checked walk has found whole, and steps at behind it.
inline uint32_t TakeVarNum(const uint8_t*& at) {
  uint32_t value = 0;
  uint8_t byte;
  do {
    byte = *at++;
    value = value * 128 + (byte & 0x7F);
  } while (byte & 0x80);
  return value;
}

// The MDX bytes of a Fixed command whose operand byte picks them (the shapes but
// Nothing and Copy), for every operand byte: bytes[0 ... length), the MDX command
// first.
struct MdxShapedBytes {
  uint8_t length = 0;
  uint8_t bytes[3] = {};
};

constexpr MdxShapedBytes Shaped(uint8_t command, int operand) {
  MdxShapedBytes out;
  out.length = 2;
  out.bytes[0] = command;
  out.bytes[1] = static_cast<uint8_t>(operand);
  return out;
}

// The one-to-one mappings of an operand byte, one line each.
constexpr MdxShapedBytes ShapedBytes(MdcShape shape, uint8_t becomes, uint8_t b) {
  switch (shape) {
    case MdcShape::VolumeByte: return Shaped(becomes, b >= 0x80 ? (b & 0x0F) : (b ^ 0xFF));
    case MdcShape::PanByte: return b >= 0xF0 && b <= 0xF3 ? Shaped(becomes, b - 0xF0) : MdxShapedBytes();
    case MdcShape::DetuneByte: return {3, {becomes, static_cast<uint8_t>(b < 0x80 ? 0x00 : 0xFF), b}};
    case MdcShape::GateByte: return Shaped(becomes, b == 0 ? 8 : b);
    case MdcShape::Nothing:
    case MdcShape::Copy: break;
  }
  return MdxShapedBytes();
}

constexpr int kMdcShapes = 6;

struct MdxShapedTable {
  MdxShapedBytes of[kMdcShapes][256];  // [shape][operand byte]
  constexpr MdxShapedTable() : of() {
    for (const MdcLayoutRow& r : kMdcCommandRows) {
      for (int b = 0; b < 256; ++b) {
        of[static_cast<int>(r.shape)][b] = ShapedBytes(r.shape, r.becomes, static_cast<uint8_t>(b));
      }
    }
  }
};

inline constexpr MdxShapedTable kMdxShapedBytes{};

// Every row is named; each shaped table holds one row's command: no two rows share a
// shape but Nothing and Copy; Fixed commands have no numbers and write at most eight
// bytes; every action but Fixed and Stop has one layout in each row.
constexpr int kMdcActions = static_cast<int>(MdcAction::Tempo) + 1;

constexpr bool SameLayout(const MdcLayout& a, const MdcLayout& b) {
  return a.operands == b.operands && a.skipped == b.skipped && a.numbers == b.numbers;
}

constexpr bool RowsFitTheTranslation() {
  for (const MdcLayoutRow& r : kMdcCommandRows) {
    if (r.name == nullptr || r.name[0] == '\0') return false;
    for (const MdcLayoutRow& other : kMdcCommandRows) {
      if (&r != &other && r.shape == other.shape && r.shape != MdcShape::Nothing &&
          r.shape != MdcShape::Copy) {
        return false;
      }
    }
  }
  for (int high = 0; high < 2; ++high) {
    MdcLayout first[kMdcActions] = {};
    bool seen[kMdcActions] = {};
    for (int code = 0; code < 256; ++code) {
      const MdcLayout layout = kMdcLayouts.of[high][code];
      const MdcAction action = kMdcLayouts.action[high][code];
      const int a = static_cast<int>(action);
      if (action == MdcAction::Fixed && (layout.numbers != 0 || layout.FixedBytes() > 7)) return false;
      if (action == MdcAction::Fixed || action == MdcAction::Stop) continue;
      if (seen[a] && !SameLayout(first[a], layout)) return false;
      first[a] = layout;
      seen[a] = true;
    }
  }
  return true;
}
static_assert(RowsFitTheTranslation(), "a row the translation cannot take as it is");

// The layout that every command of an action (but Fixed and Stop) has, in the row kRow.
template <MdcAction kAction, int kRow>
constexpr MdcLayout ActionLayout() {
  for (int code = 0; code < 256; ++code) {
    if (kMdcLayouts.action[kRow][code] == kAction) return kMdcLayouts.of[kRow][code];
  }
  return MdcLayout();
}

// How many bytes a command of kAction has in front of its numbers (all of them for one
// without numbers), in the row kRow.
template <MdcAction kAction, int kRow = 0>
inline constexpr size_t kMdcFixedBytes = ActionLayout<kAction, kRow>().FixedBytes();

// One command taken apart by the table.
struct MdcCommand {
  const uint8_t* operands = nullptr;  // its operand bytes, right behind the command byte
  uint32_t numbers[kMdcMaxNumbers] = {};
  const uint8_t* next = nullptr;  // the byte behind the command

  uint8_t Operand(size_t i) const { return operands[i]; }
  // The first two operand bytes as a big-endian word.
  uint32_t Word() const { return ReadBE16(operands); }
};

// Takes apart the command at at, which a checked walk has found whole and the caller
// has found to be of kAction in the row kRow (its operand byte's bit 7, for a note).
// The layout is a constant of the table here, so its bytes are reached at fixed
// offsets.
template <MdcAction kAction, int kRow = 0>
inline MdcCommand TakeMdcCommand(const uint8_t* at) {
  constexpr MdcLayout kLayout = ActionLayout<kAction, kRow>();
  static_assert(kLayout.known, "a command of the table");
  MdcCommand command;
  command.operands = at + 1;
  const uint8_t* p = at + kLayout.FixedBytes();
  for (int i = 0; i < kLayout.numbers; ++i) command.numbers[i] = TakeVarNum(p);
  command.next = p;
  return command;
}

}  // namespace orvela
