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
inline void EmitNote(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate);
// EmitNote for every note; EmitNote itself keeps only the plain ones inline.
void EmitNoteInPieces(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate);
// A length of 0 or less writes no rest.
void EmitRest(MdxWriter* writer, int64_t length);
// record is writer->modulationA or writer->modulationB.
void FlushModulation(MdxWriter* writer, ModulationRecord* record);

// Most notes of a song have no modulation to write ahead of them, nothing to slide, a
// sounding part of one piece and a rest behind it of at most one piece. Those are put
// with no branch on their details: a song's random mix of volumes, ties and rests
// defeats branch prediction, and each wrong guess costs more than the whole note. Each
// optional byte is stored in any case and counted only when it belongs to the note.
inline void EmitNote(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate) {
  if (gate > length || writer->tie) gate = length;
  if (gate < 0) gate = 0;
  const int64_t rest = length - gate;
  const bool plain = writer->modulationA.setBits != kModulationComplete &&
                     writer->modulationB.setBits != kModulationComplete &&
                     writer->portamentoLength == 0 && gate > 0 && gate <= 256 && rest <= 128 &&
                     // Six bytes at most, and the buffer must not become full here: it
                     // is written the moment it is full, by PutByte.
                     kMdxBufferSize - writer->buffered > 6;
  if (!plain) {
    EmitNoteInPieces(writer, note, volume, length, gate);
    return;
  }
  uint8_t* out = writer->buffer + writer->buffered;
  int32_t n = 0;
  out[n] = 0xFB;  // volume
  out[n + 1] = static_cast<uint8_t>(volume ^ 0xFF);
  n += volume != 0 ? 2 : 0;
  out[n] = 0xF7;  // tie
  n += writer->tie ? 1 : 0;
  out[n] = MdxNoteByte(note);
  out[n + 1] = static_cast<uint8_t>(gate - 1);
  n += 2;
  out[n] = static_cast<uint8_t>(rest - 1);  // the rest behind the sounding part
  n += rest > 0 ? 1 : 0;
  writer->buffered += n;
  writer->total += n;
  writer->tie = false;
}

}  // namespace orvela
