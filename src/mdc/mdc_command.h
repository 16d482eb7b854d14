// The lengths of MDC commands, and the walk over a stream that checks every command of
// it before the translation reads it. The translation then decodes each command in
// place without checks of its own: the walk has seen that it lies wholly inside the
// image and is a command of the table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bounded.h"

namespace orvela {

constexpr uint8_t kMdcEndMarker = 0xFE;

// Reads one variable-length number at *position: 7 bits per byte, most significant
// first, bit 7 set on every byte but the last; bits above bit 31 fall away. Advances
// *position behind it; false when the number runs past the end of the image.
bool ReadVarNum(ByteView image, size_t* position, uint32_t* value);

// How far a stream holds whole commands of the table.
struct MdcStreamScan {
  // Image position of the first thing that is not a whole command of the table: the
  // end marker, an error command, a command that runs past the end of the image, or
  // the end of the image itself. Every command in front of it is whole and known.
  size_t stop = 0;
  bool endMarker = false;  // stop holds the end marker with its whole word
  uint32_t endWord = 0;    // that word
};

// Steps over the commands from stream on by their lengths (for a note: 2 bytes when
// its second byte is 0x80 or more, else 2 bytes and two numbers; 0xE7: 2 or 6 bytes by
// its operand), as the translation walks them. A stream position at or past the end of
// the image stops at the end.
MdcStreamScan ScanMdcStream(ByteView image, size_t stream);

// ScanMdcStream for count streams at once, each into scans[i]; faster than one by one.
void ScanMdcStreams(ByteView image, const size_t* streams, MdcStreamScan* scans, int count);

// Reads a number that ScanMdcStream has found whole, and steps at behind it.
inline uint32_t TakeVarNum(const uint8_t*& at) {
  uint32_t value = 0;
  uint8_t byte;
  do {
    byte = *at++;
    value = value * 128 + (byte & 0x7F);
  } while (byte & 0x80);
  return value;
}

}  // namespace orvela
