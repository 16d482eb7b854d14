#include "mdc/translate_track.h"

#include "mdc/emit.h"
#include "mdc/mdc_command.h"

namespace orvela {

namespace {

constexpr uint8_t kMdxEnd = 0xF1;
constexpr uint8_t kMdxRepeatStart = 0xF6;
constexpr uint8_t kMdxRepeatEnd = 0xF5;
constexpr uint8_t kMdxRepeatEscape = 0xF4;

int32_t Signed8(uint32_t b) { return static_cast<int8_t>(static_cast<uint8_t>(b)); }
int32_t Signed16(uint32_t w) { return static_cast<int16_t>(static_cast<uint16_t>(w)); }
int64_t Signed32(uint32_t n) { return static_cast<int32_t>(n); }

uint32_t ClampByte(uint32_t value) { return value < 1 ? 1 : value > 255 ? 255 : value; }

void PutEnd(MdxWriter* writer) { Put2(writer, kMdxEnd, 0x00); }

struct Track {
  MdxWriter* writer = nullptr;
  RepeatLevel levels[kRepeatDepth];
  int depth = -1;
};

bool RepeatStart(Track& t, uint8_t count) {
  FlushPending(t.writer);
  if (t.depth + 1 >= kRepeatDepth) return false;  // a 33rd nested level
  RepeatLevel& level = t.levels[++t.depth];
  level.start = t.writer->total;
  level.escape = -1;
  Put3(t.writer, kMdxRepeatStart, count, 0x00);
  return true;
}

bool RepeatEscape(Track& t) {
  FlushPending(t.writer);
  if (t.depth < 0 || t.levels[t.depth].escape != -1) return false;
  RepeatLevel& level = t.levels[t.depth];
  level.savedA = t.writer->modulationA;
  level.savedB = t.writer->modulationB;
  level.escape = t.writer->total;
  Put3(t.writer, kMdxRepeatEscape, 0x00, 0x00);
  return true;
}

bool RepeatEnd(Track& t) {
  MdxWriter* writer = t.writer;
  FlushPending(writer);
  if (t.depth < 0) return false;
  RepeatLevel& level = t.levels[t.depth];
  if (level.escape != -1) {
    // The last pass leaves through the escape with the modulation it had there.
    writer->modulationA = level.savedA;
    writer->modulationB = level.savedB;
    int64_t distance = writer->total - level.escape - 2;
    if (!JumpFits(distance)) writer->tooFar = true;
    uint8_t word[2] = {static_cast<uint8_t>(distance >> 8), static_cast<uint8_t>(distance)};
    PatchMdxWriter(writer, level.escape + 1, word, 2);
  }
  int64_t at = writer->total;
  PutByte(writer, kMdxRepeatEnd);
  PutJump(writer, level.start - at);
  --t.depth;
  return true;
}

void SetModulationShape(MdxWriter* writer, ModulationRecord* record, uint8_t b) {
  if (b >= 0x80) {
    Put2(writer, record->command, b);
    record->on = b & 1;
    FlushModulation(writer, record);
  } else {
    record->shape = b;
    record->setBits |= kModulationShapeSet;
  }
}

void PutTempo(MdxWriter* writer, uint32_t w) {
  int32_t t = w == 0 ? 0 : 256 - static_cast<int32_t>(4883u / w);
  if (t < 0) t = 0;
  if (t > 255) t = 255;
  Put2(writer, 0xFF, static_cast<uint32_t>(t));
}

void PutLfoDelay(MdxWriter* writer, uint32_t d) { Put2(writer, 0xE9, d); }

uint32_t Word(const uint8_t* bytes) { return (uint32_t{bytes[0]} << 8) | bytes[1]; }

// Translates the command at *at and steps *at behind what was taken up; false for an
// error command or a repeat error, which end the track. stop is the scan's stop: every
// command in front of it is whole, so its operands are read without checks.
bool TranslateCommand(Track& t, const uint8_t*& at, const uint8_t* stop) {
  MdxWriter* writer = t.writer;
  const uint8_t* c = at;
  const uint8_t code = c[0];
  // Notes (0x00 ... 0x7F) are cases 0 and 1 by the form their second byte gives them.
  switch (code < 0x80 ? c[1] >> 7 : code) {
    case 0: {  // m b length gate: b is the volume
      at = c + 2;
      uint32_t length = TakeVarNum(at);
      uint32_t gate = TakeVarNum(at);
      EmitNote(writer, code, c[1], Signed32(length), Signed32(gate));
      return true;
    }
    case 1:  // m b: length and gate in b
      at = c + 2;
      EmitNote(writer, code, 0, c[1] & 0x7F, c[1] & 0x7F);
      return true;
    case 0x80: {
      at = c + 1;
      EmitRest(writer, Signed32(TakeVarNum(at)));
      writer->portamentoLength = 0;
      writer->tie = false;
      return true;
    }
    case 0x81: {
      at = c + 2;
      int64_t length = Signed32(TakeVarNum(at));
      EmitNote(writer, Signed8(c[1]), 0, length, length);
      return true;
    }
    case 0x86:
      at = c + 1;
      writer->tie = true;
      return true;
    case 0x88:
      at = c + 3;
      return RepeatStart(t, c[1]);
    case 0x89:
      at = c + 3;
      return RepeatEnd(t);
    case 0x8A:
      at = c + 3;
      return RepeatEscape(t);
    case 0x8E:
    case 0xFF:
      at = c + 1;
      return true;
    case 0xEF:
      at = c + 2;
      return true;
    case 0xA2:
      at = c + 2;
      Put2(writer, 0xFB, c[1] >= 0x80 ? (c[1] & 0x0F) : (c[1] ^ 0xFF));
      return true;
    case 0xA3: {
      at = c + 2;
      int32_t steps = Signed8(c[1]);
      for (int32_t i = 0; i < steps; ++i) PutByte(writer, 0xF9);
      for (int32_t i = 0; i < -steps; ++i) PutByte(writer, 0xFA);
      return true;
    }
    case 0xA6:
      at = c + 2;
      if (c[1] >= 0xF0 && c[1] <= 0xF3) Put2(writer, 0xFC, c[1] - 0xF0);
      return true;
    case 0xAC:
      at = c + 2;
      Put3(writer, 0xF3, c[1] < 0x80 ? 0x00 : 0xFF, c[1]);
      return true;
    case 0xAE:
      at = c + 2;
      Put2(writer, 0xF8, c[1] == 0 ? 8 : c[1]);
      return true;
    case 0xB0:
      at = c + 3;
      Put3(writer, 0xF3, c[1], c[2]);
      return true;
    case 0xB8:
      at = c + 3;
      writer->portamentoAmount = Signed16(Word(c + 1));
      writer->portamentoLength = Signed32(TakeVarNum(at));
      return true;
    case 0xC0:
      at = c + 2;
      SetModulationShape(writer, &writer->modulationA, c[1]);
      return true;
    case 0xC1:
      at = c + 1;
      writer->modulationA.divisor = TakeVarNum(at);
      writer->modulationA.setBits |= kModulationDivisorSet;
      return true;
    case 0xC2:
      at = c + 3;
      writer->modulationA.amount = Signed16(Word(c + 1));
      writer->modulationA.setBits |= kModulationAmountSet;
      return true;
    case 0xC4: {
      at = c + 1;
      uint32_t d = ClampByte(TakeVarNum(at));
      PutLfoDelay(writer, d);
      // A 0xC9 right behind that asks for the same delay is taken up with it, when it
      // is whole; one cut by the end of the image is left for the walk to stop at.
      if (at != stop && at[0] == 0xC9) {
        const uint8_t* pair = at + 1;
        if (TakeVarNum(pair) == d) at = pair;
      }
      return true;
    }
    case 0xC5:
      at = c + 2;
      SetModulationShape(writer, &writer->modulationB, c[1]);
      return true;
    case 0xC6:
      at = c + 1;
      writer->modulationB.divisor = TakeVarNum(at);
      writer->modulationB.setBits |= kModulationDivisorSet;
      return true;
    case 0xC7:
      at = c + 2;
      writer->modulationB.amount = Signed8(c[1]);
      writer->modulationB.setBits |= kModulationAmountSet;
      return true;
    case 0xC9:
      at = c + 1;
      PutLfoDelay(writer, ClampByte(TakeVarNum(at)));
      return true;
    case 0xE0:
      at = c + 2;
      Put2(writer, 0xFD, c[1]);
      return true;
    case 0xE5:
      at = c + 2;
      Put2(writer, 0xED, c[1]);
      return true;
    case 0xE7: {
      // b >= 0x80 stands alone; below it, b and the four bytes behind it.
      uint32_t operands = c[1] >= 0x80 ? 1 : 5;
      at = c + 1 + operands;
      PutByte(writer, 0xEA);
      PutBlock(writer, c + 1, operands);
      return true;
    }
    case 0xE8:
      at = c + 3;
      Put3(writer, 0xFE, c[1], c[2]);
      return true;
    case 0xF0:
      at = c + 3;
      PutTempo(writer, Word(c + 1));
      return true;
    default:
      // The scan stops in front of error commands and of the end marker, so no other
      // byte gets here.
      return false;
  }
}

}  // namespace

void ResetTrackState(MdxWriter* writer) {
  writer->portamentoAmount = 0;
  writer->portamentoLength = 0;
  writer->tie = false;
  writer->modulationA = ModulationRecord();
  writer->modulationA.command = 0xEC;
  writer->modulationB = ModulationRecord();
  writer->modulationB.command = 0xEB;
}

namespace {

// The loop target of a scanned stream: the word counts backwards from the byte behind
// the marker, whatever its top bit.
LoopPoint LoopOf(const MdcStreamScan& scan) {
  if (!scan.endMarker || scan.endWord == 0) return LoopPoint();
  int64_t target = int64_t(scan.stop) + 3 - 65536 + scan.endWord;
  if (target < 0) return LoopPoint();
  LoopPoint loop;
  loop.found = true;
  loop.position = static_cast<size_t>(target);
  return loop;
}

}  // namespace

LoopPoint FindLoopPoint(ByteView image, size_t stream) {
  return LoopOf(ScanMdcStream(image, stream));
}

void FlushPending(MdxWriter* writer) {
  if (writer->tie) {
    PutByte(writer, 0xF7);
    writer->tie = false;
  }
  FlushModulation(writer, &writer->modulationA);
  FlushModulation(writer, &writer->modulationB);
}

void TranslateTrack(MdxWriter* writer, ByteView image, size_t stream) {
  TranslateScannedTrack(writer, image, stream, ScanMdcStream(image, stream));
}

void TranslateScannedTrack(MdxWriter* writer, ByteView image, size_t stream,
                           const MdcStreamScan& scan) {
  ResetTrackState(writer);
  // The scan has found the loop target and how far the stream holds whole commands;
  // the translation stops there: at the end marker it ends the track with or without
  // the loop jump, at anything else (an error command, a command cut by the end of the
  // image, the end itself) with 0xF1 0x00.
  const LoopPoint loop = LoopOf(scan);
  // A target outside the walked commands (before the stream, inside the marker) is
  // never met; null never equals a command's position.
  const uint8_t* const loopAt = loop.found && loop.position <= scan.stop ? image.data + loop.position
                                                                        : nullptr;
  const uint8_t* const stop = image.data + scan.stop;
  const uint8_t* at = stream < scan.stop ? image.data + stream : stop;
  Track t;
  t.writer = writer;
  int64_t loopOutput = -1;

  while (at < stop) {
    if (at == loopAt) {
      FlushPending(writer);
      loopOutput = writer->total;
    }
    if (!TranslateCommand(t, at, stop)) {
      PutEnd(writer);
      return;
    }
    if (PastReach(writer)) return;
  }

  if (loopOutput == -1) {
    PutEnd(writer);
    return;
  }
  FlushPending(writer);
  int64_t jumpAt = writer->total;
  PutByte(writer, kMdxEnd);
  PutJump(writer, loopOutput - jumpAt - 3);
}

}  // namespace orvela
