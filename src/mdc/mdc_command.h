// One MDC command read from its stream: its bytes, its operands and its length. The
// pre-scan for the loop point and the translation step over commands the same way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

constexpr uint8_t kMdcEndMarker = 0xFE;

struct MdcCommand {
  uint8_t code = 0;  // the command byte; 0x00 ... 0x7F begin a note
  uint8_t b = 0;     // first operand byte, when the command has one
  uint8_t b2 = 0;    // second operand byte of the two-byte forms
  uint32_t word = 0; // b and b2 as a big-endian word
  uint32_t num[2] = {0, 0};
  const uint8_t* operands = nullptr;  // the operand bytes in the image
  size_t length = 0;                  // bytes from the command byte on
};

enum class MdcRead {
  Command,    // a command of the translation table
  Error,      // a command byte the table does not know
  PastTheEnd  // the command does not lie wholly inside the image
};

// Reads one variable-length number at *position: 7 bits per byte, most significant
// first, bit 7 set on every byte but the last; bits above bit 31 fall away. Advances
// *position behind it; false when the number runs past the end of the image.
bool ReadVarNum(ByteView image, size_t* position, uint32_t* value);

MdcRead ReadMdcCommand(ByteView image, size_t position, MdcCommand* command);

}  // namespace orvela
