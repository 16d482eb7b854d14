#include "mdc/emit.h"

namespace orvela {

namespace {

constexpr uint8_t kTie = 0xF7;
constexpr uint8_t kPortamento = 0xF2;
constexpr uint8_t kVolume = 0xFB;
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
void PutNotePieces(MdxWriter* writer, uint8_t note, int64_t steps, bool slide, int64_t step,
                   bool lastTied) {
  const int64_t full = (steps - 1) / kNotePiece;
  const uint8_t piece[6] = {kPortamento, static_cast<uint8_t>(step >> 8), static_cast<uint8_t>(step),
                            kTie, note, kNotePiece - 1};
  PutRepeated(writer, slide ? piece : piece + 3, slide ? 6 : 3, full);
  uint8_t* out = MdxRoom(writer, kPieceRoom);
  if (!out) return;
  size_t n = 0;
  out[0] = kPortamento;
  out[1] = static_cast<uint8_t>(step >> 8);
  out[2] = static_cast<uint8_t>(step);
  n += slide ? 3 : 0;
  out[n] = kTie;
  n += lastTied ? 1 : 0;
  out[n] = note;
  out[n + 1] = static_cast<uint8_t>(steps - kNotePiece * full - 1);
  writer->total += static_cast<int64_t>(n + 2);
}

// Pieces of at most 128 steps, tied like the pieces of a note; nothing for a length of
// 0 or less.
void PutRestPieces(MdxWriter* writer, int64_t length, bool lastTied) {
  const int64_t full = length > 0 ? (length - 1) / kRestPiece : 0;
  const uint8_t piece[2] = {kTie, kRestPiece - 1};
  PutRepeated(writer, piece, sizeof piece, full);
  uint8_t* out = MdxRoom(writer, kPieceRoom);
  if (!out) return;
  size_t n = 0;
  out[0] = kTie;
  n += lastTied ? 1 : 0;
  out[n] = static_cast<uint8_t>(length - kRestPiece * full - 1);
  writer->total += length > 0 ? static_cast<int64_t>(n + 1) : 0;
}

// The part of a note of gate steps that slides, from the pending portamento; step is
// its change per piece. A tied note that ends inside the slide leaves the rest of it
// to the next note.
int64_t TakeSlide(MdxWriter* writer, int64_t gate, int64_t* step) {
  const int64_t p = writer->portamentoLength;
  const int64_t a = writer->portamentoAmount;
  *step = (a * 256) / p;
  if (writer->tie && p > gate) {
    writer->portamentoLength = p - gate;
    writer->portamentoAmount = ((p - gate) * a) / p;
    return gate;
  }
  writer->portamentoLength = 0;
  return p < gate ? p : gate;
}

}  // namespace

void EmitNote(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate) {
  FlushCompleteModulations(writer);
  const uint8_t e = MdxNoteByte(note);
  uint8_t* out = MdxRoom(writer, kPieceRoom);
  if (!out) return;
  out[0] = kVolume;
  out[1] = static_cast<uint8_t>(volume ^ 0xFF);
  writer->total += volume != 0 ? 2 : 0;
  if (gate > length || writer->tie) gate = length;
  if (gate < 0) gate = 0;

  int64_t slide = 0;
  int64_t step = 0;
  if (writer->portamentoLength != 0) slide = TakeSlide(writer, gate, &step);
  const int64_t plain = gate - slide;
  const int64_t restAfter = length - gate;
  if (slide > 0) PutNotePieces(writer, e, slide, true, step, plain > 0 || writer->tie);
  if (plain > 0) PutNotePieces(writer, e, plain, false, 0, writer->tie);
  writer->tie = false;
  // Nothing can be pending here: the rest goes on untied and without a flush.
  PutRestPieces(writer, restAfter, false);
}

void EmitRest(MdxWriter* writer, int64_t length) {
  FlushCompleteModulations(writer);
  PutRestPieces(writer, length, writer->tie);
  writer->tie = false;
}

void FlushModulation(MdxWriter* writer, ModulationRecord* record) {
  if ((record->setBits & kModulationComplete) != kModulationComplete || record->divisor == 0) {
    return;
  }
  int64_t q = int64_t{record->amount} / int64_t{record->divisor};
  if (q < 0) q = -q;
  if (q == 0) q = 1;
  int64_t period = record->shape == 0 ? 4 * q : 2 * q;
  int64_t depth = record->shape == 1 ? int64_t{record->amount} / 256
                                     : (int64_t{record->amount} * 256) / q;
  // The combined command, and the switch-off behind it when the modulation is off.
  const uint8_t bytes[8] = {static_cast<uint8_t>(record->command), static_cast<uint8_t>(record->shape),
                            static_cast<uint8_t>(period >> 8),     static_cast<uint8_t>(period),
                            static_cast<uint8_t>(depth >> 8),      static_cast<uint8_t>(depth),
                            static_cast<uint8_t>(record->command), 0x80};
  PutBlock(writer, bytes, record->on == 0 ? 8 : 6);
  record->setBits &= ~kModulationComplete;
}

}  // namespace orvela
