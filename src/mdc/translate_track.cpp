#include "mdc/translate_track.h"

#include "mdc/emit.h"
#include "mdc/mdc_command.h"
#include "mdc/mdc_scan.h"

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

void SetModulationDivisor(ModulationRecord* record, uint32_t divisor) {
  record->divisor = divisor;
  record->setBits |= kModulationDivisorSet;
}

void SetModulationAmount(ModulationRecord* record, int32_t amount) {
  record->amount = amount;
  record->setBits |= kModulationAmountSet;
}

void PutTempo(MdxWriter* writer, uint32_t w) {
  int32_t t = w == 0 ? 0 : 256 - static_cast<int32_t>(4883u / w);
  if (t < 0) t = 0;
  if (t > 255) t = 255;
  Put2(writer, 0xFF, static_cast<uint32_t>(t));
}

void PutLfoDelay(MdxWriter* writer, uint32_t d) { Put2(writer, 0xE9, d); }

// Translates the command at at and answers where the walk goes on: behind the
// command, or behind the 0xC9 it took up with it; null for an error command or a
// repeat error, which end the track. stop is the scan's stop: every command in front
// of it is whole. Each case takes its command apart by the layout of its own code.
const uint8_t* TranslateCommand(Track& t, const uint8_t* at, const uint8_t* stop) {
  MdxWriter* writer = t.writer;
  // Notes (0x00 ... 0x7F) are cases 0 and 1 by the row their second byte picks.
  switch (at[0] < 0x80 ? at[1] >> 7 : at[0]) {
    case 0: {  // m b length gate: b is the volume
      const MdcCommand c = TakeMdcCommand<0x00, 0>(at);
      EmitNote(writer, at[0], c.Operand(0), Signed32(c.numbers[0]), Signed32(c.numbers[1]));
      return c.next;
    }
    case 1: {  // m b: length and gate in b
      const MdcCommand c = TakeMdcCommand<0x00, 1>(at);
      EmitNote(writer, at[0], 0, c.Operand(0) & 0x7F, c.Operand(0) & 0x7F);
      return c.next;
    }
    case 0x80: {
      const MdcCommand c = TakeMdcCommand<0x80>(at);
      EmitRest(writer, Signed32(c.numbers[0]));
      writer->portamentoLength = 0;
      writer->tie = false;
      return c.next;
    }
    case 0x81: {
      const MdcCommand c = TakeMdcCommand<0x81>(at);
      const int64_t length = Signed32(c.numbers[0]);
      EmitNote(writer, Signed8(c.Operand(0)), 0, length, length);
      return c.next;
    }
    case 0x86:
      writer->tie = true;
      return TakeMdcCommand<0x86>(at).next;
    case 0x88: {
      const MdcCommand c = TakeMdcCommand<0x88>(at);
      return RepeatStart(t, c.Operand(0)) ? c.next : nullptr;
    }
    case 0x89:
      return RepeatEnd(t) ? TakeMdcCommand<0x89>(at).next : nullptr;
    case 0x8A:
      return RepeatEscape(t) ? TakeMdcCommand<0x8A>(at).next : nullptr;
    case 0x8E:
      return TakeMdcCommand<0x8E>(at).next;
    case 0xEF:
      return TakeMdcCommand<0xEF>(at).next;
    case 0xFF:
      return TakeMdcCommand<0xFF>(at).next;
    case 0xA2: {
      const MdcCommand c = TakeMdcCommand<0xA2>(at);
      const uint8_t b = c.Operand(0);
      Put2(writer, 0xFB, b >= 0x80 ? (b & 0x0F) : (b ^ 0xFF));
      return c.next;
    }
    case 0xA3: {
      const MdcCommand c = TakeMdcCommand<0xA3>(at);
      int32_t steps = Signed8(c.Operand(0));
      for (int32_t i = 0; i < steps; ++i) PutByte(writer, 0xF9);
      for (int32_t i = 0; i < -steps; ++i) PutByte(writer, 0xFA);
      return c.next;
    }
    case 0xA6: {
      const MdcCommand c = TakeMdcCommand<0xA6>(at);
      const uint8_t b = c.Operand(0);
      if (b >= 0xF0 && b <= 0xF3) Put2(writer, 0xFC, b - 0xF0);
      return c.next;
    }
    case 0xAC: {
      const MdcCommand c = TakeMdcCommand<0xAC>(at);
      Put3(writer, 0xF3, c.Operand(0) < 0x80 ? 0x00 : 0xFF, c.Operand(0));
      return c.next;
    }
    case 0xAE: {
      const MdcCommand c = TakeMdcCommand<0xAE>(at);
      Put2(writer, 0xF8, c.Operand(0) == 0 ? 8 : c.Operand(0));
      return c.next;
    }
    case 0xB0: {
      const MdcCommand c = TakeMdcCommand<0xB0>(at);
      Put3(writer, 0xF3, c.Operand(0), c.Operand(1));
      return c.next;
    }
    case 0xB8: {
      const MdcCommand c = TakeMdcCommand<0xB8>(at);
      writer->portamentoAmount = Signed16(c.Word());
      writer->portamentoLength = Signed32(c.numbers[0]);
      return c.next;
    }
    case 0xC0: {
      const MdcCommand c = TakeMdcCommand<0xC0>(at);
      SetModulationShape(writer, &writer->modulationA, c.Operand(0));
      return c.next;
    }
    case 0xC1: {
      const MdcCommand c = TakeMdcCommand<0xC1>(at);
      SetModulationDivisor(&writer->modulationA, c.numbers[0]);
      return c.next;
    }
    case 0xC2: {
      const MdcCommand c = TakeMdcCommand<0xC2>(at);
      SetModulationAmount(&writer->modulationA, Signed16(c.Word()));
      return c.next;
    }
    case 0xC4: {
      const MdcCommand c = TakeMdcCommand<0xC4>(at);
      uint32_t d = ClampByte(c.numbers[0]);
      PutLfoDelay(writer, d);
      // A 0xC9 right behind that asks for the same delay is taken up with it, when it
      // is whole; one cut by the end of the image is left for the walk to stop at.
      if (c.next != stop && c.next[0] == 0xC9) {
        const MdcCommand pair = TakeMdcCommand<0xC9>(c.next);
        if (pair.numbers[0] == d) return pair.next;
      }
      return c.next;
    }
    case 0xC5: {
      const MdcCommand c = TakeMdcCommand<0xC5>(at);
      SetModulationShape(writer, &writer->modulationB, c.Operand(0));
      return c.next;
    }
    case 0xC6: {
      const MdcCommand c = TakeMdcCommand<0xC6>(at);
      SetModulationDivisor(&writer->modulationB, c.numbers[0]);
      return c.next;
    }
    case 0xC7: {
      const MdcCommand c = TakeMdcCommand<0xC7>(at);
      SetModulationAmount(&writer->modulationB, Signed8(c.Operand(0)));
      return c.next;
    }
    case 0xC9: {
      const MdcCommand c = TakeMdcCommand<0xC9>(at);
      PutLfoDelay(writer, ClampByte(c.numbers[0]));
      return c.next;
    }
    case 0xE0: {
      const MdcCommand c = TakeMdcCommand<0xE0>(at);
      Put2(writer, 0xFD, c.Operand(0));
      return c.next;
    }
    case 0xE5: {
      const MdcCommand c = TakeMdcCommand<0xE5>(at);
      Put2(writer, 0xED, c.Operand(0));
      return c.next;
    }
    case 0xE7: {
      // Its operands as they are: b and the four bytes behind it, or b >= 0x80 alone.
      const MdcCommand c = at[1] < 0x80 ? TakeMdcCommand<0xE7, 0>(at) : TakeMdcCommand<0xE7, 1>(at);
      PutByte(writer, 0xEA);
      PutBlock(writer, c.operands.data, c.operands.size);
      return c.next;
    }
    case 0xE8: {
      const MdcCommand c = TakeMdcCommand<0xE8>(at);
      Put3(writer, 0xFE, c.Operand(0), c.Operand(1));
      return c.next;
    }
    case 0xF0: {
      const MdcCommand c = TakeMdcCommand<0xF0>(at);
      PutTempo(writer, c.Word());
      return c.next;
    }
    default:
      // The scan stops in front of error commands and of the end marker, so no other
      // byte gets here.
      return nullptr;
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
  int64_t target = int64_t(scan.stop) + int64_t{kMdcEndMarkerSize} - 65536 + scan.endWord;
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
    at = TranslateCommand(t, at, stop);
    if (!at) {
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
