#include "mdc/emit.h"

namespace orvela {

namespace {

constexpr uint8_t kTie = 0xF7;
constexpr uint8_t kPortamento = 0xF2;
constexpr uint8_t kVolume = 0xFB;
constexpr int64_t kNotePiece = 256;  // one length byte holds 1 ... 256 steps
constexpr int64_t kRestPiece = 128;  // a rest byte 0x00 ... 0x7F holds 1 ... 128 steps

// Most notes find nothing to flush; the check stays out of a call.
inline void FlushBoth(MdxWriter* writer) {
  if (writer->modulationA.setBits == kModulationComplete) {
    FlushModulation(writer, &writer->modulationA);
  }
  if (writer->modulationB.setBits == kModulationComplete) {
    FlushModulation(writer, &writer->modulationB);
  }
}

void PutNotePiece(MdxWriter* writer, bool tied, uint8_t note, int64_t steps) {
  if (tied) {
    Put3(writer, kTie, note, static_cast<uint32_t>(steps - 1));
  } else {
    Put2(writer, note, static_cast<uint32_t>(steps - 1));
  }
}

void PutPortamento(MdxWriter* writer, int64_t step) {
  Put3(writer, kPortamento, static_cast<uint32_t>(step >> 8), static_cast<uint32_t>(step));
}

// Pieces of at most 256 steps; every one but the last is tied to the next, the last
// one only when lastTied. A slide puts its step ahead of each piece.
void PutNotePieces(MdxWriter* writer, uint8_t note, int64_t steps, bool slide, int64_t step,
                   bool lastTied) {
  int64_t full = (steps - 1) / kNotePiece;
  for (int64_t i = 0; i < full && !PastReach(writer); ++i) {
    if (slide) PutPortamento(writer, step);
    PutNotePiece(writer, true, note, kNotePiece);
  }
  if (slide) PutPortamento(writer, step);
  PutNotePiece(writer, lastTied, note, steps - kNotePiece * full);
}

}  // namespace

void EmitNoteInPieces(MdxWriter* writer, int32_t note, int32_t volume, int64_t length, int64_t gate) {
  FlushBoth(writer);
  uint8_t e = MdxNoteByte(note);
  if (volume != 0) Put2(writer, kVolume, static_cast<uint32_t>(volume ^ 0xFF));
  if (gate > length || writer->tie) gate = length;
  if (gate < 0) gate = 0;

  int64_t slide = 0;
  int64_t step = 0;
  if (writer->portamentoLength != 0) {
    int64_t p = writer->portamentoLength;
    int64_t a = writer->portamentoAmount;
    step = (a * 256) / p;
    if (writer->tie && p > gate) {
      // The note ends inside the slide: what is left carries over to the next note.
      slide = gate;
      writer->portamentoLength = p - gate;
      writer->portamentoAmount = ((p - gate) * a) / p;
    } else {
      slide = p < gate ? p : gate;
      writer->portamentoLength = 0;
    }
  }
  int64_t restAfter = length - gate;

  int64_t plain = gate;
  if (slide > 0) {
    plain = gate - slide;
    PutNotePieces(writer, e, slide, true, step, plain > 0 || writer->tie);
  }
  if (plain > 0) PutNotePieces(writer, e, plain, false, 0, writer->tie);
  writer->tie = false;
  if (restAfter > 0) EmitRest(writer, restAfter);
}

void EmitRest(MdxWriter* writer, int64_t length) {
  FlushBoth(writer);
  if (length > 0) {
    int64_t full = (length - 1) / kRestPiece;
    for (int64_t i = 0; i < full && !PastReach(writer); ++i) Put2(writer, kTie, kRestPiece - 1);
    uint32_t last = static_cast<uint32_t>(length - kRestPiece * full - 1);
    if (writer->tie) {
      Put2(writer, kTie, last);
    } else {
      PutByte(writer, last);
    }
  }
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
  PutBytes(writer, bytes, record->on == 0 ? 8 : 6);
  record->setBits &= ~kModulationComplete;
}

}  // namespace orvela
