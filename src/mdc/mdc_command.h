// The layout of every MDC command: the one table that the walk over a stream, the
// check of each command and the translation's reading of operands all follow.
#pragma once
#include <cstddef>
#include <cstdint>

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

struct MdcLayoutRow {
  uint8_t code;
  uint8_t operands;
  uint8_t skipped;
  uint8_t numbers;
};

// Every command but the notes (0x00 ... 0x7F) and 0xE7, whose layouts depend on their
// first operand byte. A byte in none of these rows is an error command.
constexpr MdcLayoutRow kMdcCommandRows[] = {
    // code  operands skipped numbers
    {0x80, 0, 0, 1},  // rest: its length
    {0x81, 1, 0, 1},  // note: a signed note number, its length
    {0x86, 0, 0, 0},  // tie
    {0x88, 1, 1, 0},  // repeat start: the count
    {0x89, 0, 2, 0},  // repeat end
    {0x8A, 0, 2, 0},  // repeat escape
    {0x8E, 0, 0, 0},
    {0xA2, 1, 0, 0},
    {0xA3, 1, 0, 0},
    {0xA6, 1, 0, 0},
    {0xAC, 1, 0, 0},
    {0xAE, 1, 0, 0},
    {0xB0, 2, 0, 0},
    {0xB8, 2, 0, 1},  // portamento: a signed amount, its length
    {0xC0, 1, 0, 0},  // modulationA: a shape, or on/off with bit 7 set
    {0xC1, 0, 0, 1},  // modulationA: its divisor
    {0xC2, 2, 0, 0},  // modulationA: a signed amount
    {0xC4, 0, 0, 1},  // LFO delay
    {0xC5, 1, 0, 0},  // modulationB: a shape, or on/off
    {0xC6, 0, 0, 1},  // modulationB: its divisor
    {0xC7, 1, 0, 0},  // modulationB: a signed amount
    {0xC9, 0, 0, 1},  // LFO delay
    {0xE0, 1, 0, 0},
    {0xE5, 1, 0, 0},
    {0xE8, 2, 0, 0},
    {0xEF, 0, 1, 0},
    {0xF0, 2, 0, 0},  // tempo
    {0xFF, 0, 0, 0},
};

struct MdcLayoutTable {
  MdcLayout of[2][256];  // [first operand byte >= 0x80][command byte]

  constexpr MdcLayoutTable() : of() {
    for (const MdcLayoutRow& row : kMdcCommandRows) {
      of[0][row.code] = of[1][row.code] = MdcLayout{true, row.operands, row.skipped, row.numbers};
    }
    // A note: m b length gate with the volume b < 0x80, or m b with length and gate in b.
    for (int m = 0; m < 0x80; ++m) {
      of[0][m] = MdcLayout{true, 1, 0, 2};
      of[1][m] = MdcLayout{true, 1, 0, 0};
    }
    // 0xE7 b with b >= 0x80; below it, b and the four bytes behind it.
    of[0][0xE7] = MdcLayout{true, 5, 0, 0};
    of[1][0xE7] = MdcLayout{true, 1, 0, 0};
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

// One command taken apart by the table.
struct MdcCommand {
  ByteView operands;  // its operand bytes, right behind the command byte
  uint32_t numbers[kMdcMaxNumbers] = {};
  const uint8_t* next = nullptr;  // the byte behind the command

  uint8_t Operand(size_t i) const { return operands.data[i]; }
  // The first two operand bytes as a big-endian word.
  uint32_t Word() const {
    uint32_t word = 0;
    operands.BE16(0, &word);
    return word;
  }
};

// Takes apart the command at at, which a checked walk has found whole and the caller
// has told to be kCode (any note for 0x00) in the row kRow picks (its operand byte's
// bit 7, for a note and 0xE7). The layout is a constant of the table here, so its
// bytes are reached at fixed offsets: the position behind a command is known as soon
// as its kind is, without waiting for a lookup.
template <uint8_t kCode, int kRow = 0>
inline MdcCommand TakeMdcCommand(const uint8_t* at) {
  constexpr MdcLayout kLayout = kMdcLayouts.of[kRow][kCode];
  static_assert(kLayout.known, "a command of the table");
  MdcCommand command;
  command.operands = ByteView(at + 1, kLayout.operands);
  const uint8_t* p = at + kLayout.FixedBytes();
  for (int i = 0; i < kLayout.numbers; ++i) command.numbers[i] = TakeVarNum(p);
  command.next = p;
  return command;
}

}  // namespace orvela
