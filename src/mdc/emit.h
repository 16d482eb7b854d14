// MDX output of notes, rests, portamento and the two modulations: one-byte lengths cut
// into tied pieces, a portamento step ahead of each sliding piece, and each
// modulation as one combined command once all its settings are given.
#pragma once
#include <cstdint>

#include "mdc/mdx_writer.h"

namespace orvela {

// The MDX note byte of an MDC note number: m + 0x71, kept to 0x80 ... 0xDF.
inline uint8_t MdxNoteByte(int64_t note) {
  int64_t e = note + 0x71;
  e = e < 0x80 ? 0x80 : e;
  return static_cast<uint8_t>(e > 0xDF ? 0xDF : e);
}

// volume 0 ... 127, 0 = no volume byte; length and gate in clock steps. Lengths taken
// from numbers of 2^31 or more arrive negative: a negative gate sounds nothing and a
// negative length leaves no rest.
void EmitNote(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate);
// A length of 0 or less writes no rest.
void EmitRest(MdxWriter* writer, int64_t length);
// record is writer->modulationA or writer->modulationB.
void FlushModulation(MdxWriter* writer, ModulationRecord* record);

}  // namespace orvela
