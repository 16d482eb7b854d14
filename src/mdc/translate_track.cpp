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

void PutEnd(MdxWriter* writer) {
  PutByte(writer, kMdxEnd);
  PutByte(writer, 0x00);
}

struct Track {
  MdxWriter* writer = nullptr;
  ByteView image;
  RepeatLevel levels[kRepeatDepth];
  int depth = -1;
};

bool RepeatStart(Track& t, uint8_t count) {
  FlushPending(t.writer);
  if (t.depth + 1 >= kRepeatDepth) return false;  // a 33rd nested level
  RepeatLevel& level = t.levels[++t.depth];
  level.start = t.writer->total;
  level.escape = -1;
  PutByte(t.writer, kMdxRepeatStart);
  PutByte(t.writer, count);
  PutByte(t.writer, 0x00);
  return true;
}

bool RepeatEscape(Track& t) {
  FlushPending(t.writer);
  if (t.depth < 0 || t.levels[t.depth].escape != -1) return false;
  RepeatLevel& level = t.levels[t.depth];
  level.savedA = t.writer->modulationA;
  level.savedB = t.writer->modulationB;
  level.escape = t.writer->total;
  PutByte(t.writer, kMdxRepeatEscape);
  PutByte(t.writer, 0x00);
  PutByte(t.writer, 0x00);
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
    PutByte(writer, record->command);
    PutByte(writer, b);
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
  PutByte(writer, 0xFF);
  PutByte(writer, static_cast<uint32_t>(t));
}

void PutLfoDelay(MdxWriter* writer, uint32_t d) {
  PutByte(writer, 0xE9);
  PutByte(writer, d);
}

// Translates the command at position; false for an error command or a repeat error,
// which end the track. *next receives the position behind what was taken up.
bool TranslateCommand(Track& t, const MdcCommand& c, size_t position, size_t* next) {
  MdxWriter* writer = t.writer;
  *next = position + c.length;
  if (c.code < 0x80) {
    if (c.b >= 0x80) {
      EmitNote(writer, c.code, 0, c.b & 0x7F, c.b & 0x7F);
    } else {
      EmitNote(writer, c.code, c.b, Signed32(c.num[0]), Signed32(c.num[1]));
    }
    return true;
  }
  switch (c.code) {
    case 0x80:
      EmitRest(writer, Signed32(c.num[0]));
      writer->portamentoLength = 0;
      writer->tie = false;
      return true;
    case 0x81:
      EmitNote(writer, Signed8(c.b), 0, Signed32(c.num[0]), Signed32(c.num[0]));
      return true;
    case 0x86:
      writer->tie = true;
      return true;
    case 0x88:
      return RepeatStart(t, c.b);
    case 0x89:
      return RepeatEnd(t);
    case 0x8A:
      return RepeatEscape(t);
    case 0x8E:
    case 0xEF:
    case 0xFF:
      return true;
    case 0xA2:
      PutByte(writer, 0xFB);
      PutByte(writer, c.b >= 0x80 ? (c.b & 0x0F) : (c.b ^ 0xFF));
      return true;
    case 0xA3: {
      int32_t steps = Signed8(c.b);
      for (int32_t i = 0; i < steps; ++i) PutByte(writer, 0xF9);
      for (int32_t i = 0; i < -steps; ++i) PutByte(writer, 0xFA);
      return true;
    }
    case 0xA6:
      if (c.b >= 0xF0 && c.b <= 0xF3) {
        PutByte(writer, 0xFC);
        PutByte(writer, c.b - 0xF0);
      }
      return true;
    case 0xAC:
      PutByte(writer, 0xF3);
      PutBE16(writer, Signed8(c.b));
      return true;
    case 0xAE:
      PutByte(writer, 0xF8);
      PutByte(writer, c.b == 0 ? 8 : c.b);
      return true;
    case 0xB0:
      PutByte(writer, 0xF3);
      PutByte(writer, c.b);
      PutByte(writer, c.b2);
      return true;
    case 0xB8:
      writer->portamentoAmount = Signed16(c.word);
      writer->portamentoLength = Signed32(c.num[0]);
      return true;
    case 0xC0:
      SetModulationShape(writer, &writer->modulationA, c.b);
      return true;
    case 0xC1:
      writer->modulationA.divisor = c.num[0];
      writer->modulationA.setBits |= kModulationDivisorSet;
      return true;
    case 0xC2:
      writer->modulationA.amount = Signed16(c.word);
      writer->modulationA.setBits |= kModulationAmountSet;
      return true;
    case 0xC4: {
      uint32_t d = ClampByte(c.num[0]);
      PutLfoDelay(writer, d);
      // A 0xC9 right behind that asks for the same delay is taken up with it.
      MdcCommand pair;
      if (ReadMdcCommand(t.image, *next, &pair) == MdcRead::Command && pair.code == 0xC9 &&
          pair.num[0] == d) {
        *next += pair.length;
      }
      return true;
    }
    case 0xC5:
      SetModulationShape(writer, &writer->modulationB, c.b);
      return true;
    case 0xC6:
      writer->modulationB.divisor = c.num[0];
      writer->modulationB.setBits |= kModulationDivisorSet;
      return true;
    case 0xC7:
      writer->modulationB.amount = Signed8(c.b);
      writer->modulationB.setBits |= kModulationAmountSet;
      return true;
    case 0xC9:
      PutLfoDelay(writer, ClampByte(c.num[0]));
      return true;
    case 0xE0:
      PutByte(writer, 0xFD);
      PutByte(writer, c.b);
      return true;
    case 0xE5:
      PutByte(writer, 0xED);
      PutByte(writer, c.b);
      return true;
    case 0xE7:
      PutByte(writer, 0xEA);
      PutBlock(writer, c.operands, static_cast<uint32_t>(c.length - 1));
      return true;
    case 0xE8:
      PutByte(writer, 0xFE);
      PutByte(writer, c.b);
      PutByte(writer, c.b2);
      return true;
    case 0xF0:
      PutTempo(writer, c.word);
      return true;
    default:
      // The end marker never gets here: the walk stops in front of it.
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

LoopPoint FindLoopPoint(ByteView image, size_t stream) {
  size_t position = stream;
  for (;;) {
    MdcCommand c;
    if (ReadMdcCommand(image, position, &c) != MdcRead::Command) return LoopPoint();
    if (c.code == kMdcEndMarker) {
      // The word counts backwards from the byte behind the marker, whatever its top bit.
      int64_t target = int64_t(position) + 3 - 65536 + c.word;
      if (c.word == 0 || target < 0) return LoopPoint();
      LoopPoint loop;
      loop.found = true;
      loop.position = static_cast<size_t>(target);
      return loop;
    }
    position += c.length;
  }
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
  ResetTrackState(writer);
  LoopPoint loop = FindLoopPoint(image, stream);
  Track t;
  t.writer = writer;
  t.image = image;
  int64_t loopOutput = -1;

  size_t position = stream;
  if (position < image.size && image.data[position] == kMdcEndMarker) {
    PutEnd(writer);
    return;
  }
  for (;;) {
    if (loop.found && position == loop.position) {
      FlushPending(writer);
      loopOutput = writer->total;
    }
    MdcCommand c;
    size_t next = position;
    if (ReadMdcCommand(image, position, &c) != MdcRead::Command ||
        !TranslateCommand(t, c, position, &next)) {
      PutEnd(writer);
      return;
    }
    if (PastReach(writer)) return;
    position = next;
    if (position >= image.size) {  // the stream runs past the end of the file
      PutEnd(writer);
      return;
    }
    if (image.data[position] == kMdcEndMarker) break;
  }

  if (loopOutput == -1) {
    PutEnd(writer);
    return;
  }
  FlushPending(writer);
  int64_t at = writer->total;
  PutByte(writer, kMdxEnd);
  PutJump(writer, loopOutput - at - 3);
}

}  // namespace orvela
