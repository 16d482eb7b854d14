// MDX output of notes, rests, portamento and the two modulations: one-byte lengths cut
// into tied pieces, a portamento step ahead of each sliding piece, and each
// modulation as one combined command once all its settings are given. Notes and rests
// are most of a song, so their output is inline; the rare parts are calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/mdx_commands.h"
#include "mdc/mdx_writer.h"

namespace orvela {

// The MDX note byte of an MDC note number: m + 0x71, kept to 0x80 ... 0xDF.
constexpr uint8_t MdxNoteByte(int64_t note) {
  int64_t e = note + 0x71;
  e = e < kMdxNoteFirst ? kMdxNoteFirst : e;
  return static_cast<uint8_t>(e > kMdxNoteLast ? kMdxNoteLast : e);
}

// An LFO delay number as the one byte of 0xE9: kept to 1 ... 255.
constexpr uint32_t LfoDelayByte(uint32_t value) { return value < 1 ? 1 : value > 255 ? 255 : value; }

// The Timer B value of a tempo word: 256 - 4883 / w, kept to 0 ... 255 (0 for w = 0).
constexpr uint8_t TimerBOfTempo(uint32_t w) {
  const int32_t t = w == 0 ? 0 : 256 - static_cast<int32_t>(4883u / w);
  return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

// record is writer->modulationA or writer->modulationB.
void FlushModulation(MdxWriter* writer, ModulationRecord* record);

// The part of a note of gate steps that slides, from the pending portamento (which
// must be there); step is its change per piece. A tied note that ends inside the
// slide leaves the rest of it to the next note.
int64_t TakePortamentoSlide(MdxWriter* writer, int64_t gate, int64_t* step);

namespace emit_detail {

constexpr int64_t kNotePiece = 256;  // one length byte holds 1 ... 256 steps
constexpr int64_t kRestPiece = 128;  // a rest byte 0x00 ... 0x7F holds 1 ... 128 steps

// Most notes and rests find nothing to flush; the check stays out of a call.
inline void FlushCompleteModulations(MdxWriter* writer) {
  if (writer->modulationA.setBits == kModulationComplete) {
    FlushModulation(writer, &writer->modulationA);
  }
  if (writer->modulationB.setBits == kModulationComplete) {
    FlushModulation(writer, &writer->modulationB);
  }
}

// The last piece of a note or rest and a note's volume are put with no branch on their
// optional bytes: each is stored in any case and counted only when it belongs there. A
// song's random mix of volumes, ties and rests defeats branch prediction, and each
// wrong guess costs more than the whole note.
constexpr size_t kPieceRoom = 6;  // portamento step, tie, note, length

// Pieces of at most 256 steps; every one but the last is tied to the next, the last
// one only when lastTied. A slide puts its step ahead of each piece.
inline void PutNotePieces(MdxWriter* writer, uint8_t note, int64_t steps, bool slide,
                          int64_t step, bool lastTied) {
  const int64_t full = (steps - 1) / kNotePiece;
  const uint8_t piece[6] = {kMdxPortamento, static_cast<uint8_t>(step >> 8), static_cast<uint8_t>(step),
                            kMdxTie, note, kNotePiece - 1};
  if (full > 0) PutRepeated(writer, slide ? piece : piece + 3, slide ? 6 : 3, full);
  uint8_t* out = MdxRoom(writer, kPieceRoom);
  if (!out) return;
  size_t n = 0;
  out[0] = kMdxPortamento;
  out[1] = static_cast<uint8_t>(step >> 8);
  out[2] = static_cast<uint8_t>(step);
  n += slide ? 3 : 0;
  out[n] = kMdxTie;
  n += lastTied ? 1 : 0;
  out[n] = note;
  out[n + 1] = static_cast<uint8_t>(steps - kNotePiece * full - 1);
  writer->total += static_cast<int64_t>(n + 2);
}

// Pieces of at most 128 steps, tied like the pieces of a note; nothing for a length of
// 0 or less.
inline void PutRestPieces(MdxWriter* writer, int64_t length, bool lastTied) {
  const int64_t full = length > 0 ? (length - 1) / kRestPiece : 0;
  const uint8_t piece[2] = {kMdxTie, kRestPiece - 1};
  if (full > 0) PutRepeated(writer, piece, sizeof piece, full);
  uint8_t* out = MdxRoom(writer, kPieceRoom);
  if (!out) return;
  size_t n = 0;
  out[0] = kMdxTie;
  n += lastTied ? 1 : 0;
  out[n] = static_cast<uint8_t>(length - kRestPiece * full - 1);
  writer->total += length > 0 ? static_cast<int64_t>(n + 1) : 0;
}

}  // namespace emit_detail

// volume 0 ... 127, 0 = no volume byte; length and gate in clock steps. Lengths taken
// from numbers of 2^31 or more arrive negative: a negative gate sounds nothing and a
// negative length leaves no rest.
inline void EmitNote(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate) {
  emit_detail::FlushCompleteModulations(writer);
  const uint8_t e = MdxNoteByte(note);
  uint8_t* out = MdxRoom(writer, emit_detail::kPieceRoom);
  if (!out) return;
  out[0] = kMdxVolume;
  out[1] = static_cast<uint8_t>(volume ^ 0xFF);
  writer->total += volume != 0 ? 2 : 0;
  if (gate > length || writer->tie) gate = length;
  if (gate < 0) gate = 0;

  int64_t slide = 0;
  int64_t step = 0;
  if (writer->portamentoLength != 0) slide = TakePortamentoSlide(writer, gate, &step);
  const int64_t plain = gate - slide;
  const int64_t restAfter = length - gate;
  if (slide > 0) emit_detail::PutNotePieces(writer, e, slide, true, step, plain > 0 || writer->tie);
  if (plain > 0) emit_detail::PutNotePieces(writer, e, plain, false, 0, writer->tie);
  writer->tie = false;
  // Nothing can be pending here: the rest goes on untied and without a flush.
  emit_detail::PutRestPieces(writer, restAfter, false);
}

// A length of 0 or less writes no rest.
inline void EmitRest(MdxWriter* writer, int64_t length) {
  emit_detail::FlushCompleteModulations(writer);
  emit_detail::PutRestPieces(writer, length, writer->tie);
  writer->tie = false;
}

}  // namespace orvela
