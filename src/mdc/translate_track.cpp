#include "mdc/translate_track.h"

#include <cstring>

#include "formats/mdx_commands.h"
#include "mdc/emit.h"
#include "mdc/fast_commands.h"
#include "mdc/mdc_command.h"
#include "mdc/mdc_scan.h"

namespace orvela {

namespace {

int32_t Signed8(uint32_t b) { return static_cast<int8_t>(static_cast<uint8_t>(b)); }
int32_t Signed16(uint32_t w) { return static_cast<int16_t>(static_cast<uint16_t>(w)); }
int64_t Signed32(uint32_t n) { return static_cast<int32_t>(n); }

void PutEnd(MdxWriter* writer) { Put2(writer, kMdxEndOrLoop, kMdxEndMark); }

struct Track {
  MdxWriter* writer = nullptr;
  RepeatLevel levels[kRepeatDepth];
  int depth = -1;
};

// The repeats: a stack of open levels whose jump words are worked out from output
// positions.

bool RepeatStart(Track& t, uint8_t count) {
  FlushPending(t.writer);
  if (t.depth + 1 >= kRepeatDepth) return false;  // a 33rd nested level
  RepeatLevel& level = t.levels[++t.depth];
  level.start = t.writer->total;
  level.escape = -1;
  Put3(t.writer, kMdxRepeatStart, count, 0x00);  // 0x00: the driver's pass counter
  return true;
}

bool RepeatEscape(Track& t) {
  FlushPending(t.writer);
  if (t.depth < 0 || t.levels[t.depth].escape != -1) return false;
  RepeatLevel& level = t.levels[t.depth];
  level.savedA = t.writer->modulationA;
  level.savedB = t.writer->modulationB;
  level.escape = t.writer->total;
  Put3(t.writer, kMdxRepeatEscape, 0x00, 0x00);  // the word is patched at the repeat end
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
    if (!JumpFits(MdxJump::Escape, distance)) writer->tooFar = true;
    uint8_t word[2] = {static_cast<uint8_t>(distance >> 8), static_cast<uint8_t>(distance)};
    PatchMdxWriter(writer, level.escape + 1, word, 2);
  }
  int64_t at = writer->total;
  PutByte(writer, kMdxRepeatEnd);
  PutJump(writer, MdxJump::RepeatEnd, level.start - at);
  --t.depth;
  return true;
}

// The modulations: settings that collect in a record until one combined command.

// The record of the pitch LFO's commands (0xC0 ... 0xC2) or the volume LFO's.
ModulationRecord* ModulationOf(MdxWriter* writer, uint8_t code) {
  return code < 0xC4 ? &writer->modulationA : &writer->modulationB;
}

void SetModulationShape(MdxWriter* writer, ModulationRecord* record, uint8_t b) {
  if (b >= kMdxLfoSwitchFirst) {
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

void PutTempo(MdxWriter* writer, uint32_t w) { Put2(writer, kMdxTimerB, TimerBOfTempo(w)); }

void PutVolumeSteps(MdxWriter* writer, int32_t steps) {
  const size_t count = static_cast<size_t>(steps > 0 ? steps : -steps);
  uint8_t* out = MdxRoom(writer, count);
  if (!out) return;
  std::memset(out, steps > 0 ? kMdxVolumeUp : kMdxVolumeDown, count);
  writer->total += static_cast<int64_t>(count);
}

void PutLfoDelay(MdxWriter* writer, uint32_t d) { Put2(writer, kMdxLfoDelay, d); }

namespace fc = fast_commands;

// A Fixed command (see MdcShape) of the code kCode, from its row alone, the same way
// the fast way puts it. Its layout is a constant here, so the position behind it is
// known as soon as its code is. (Memory that runs out fails the writer, which ends the
// translation.)
template <uint8_t kCode, int kRow = 0>
inline const uint8_t* PutFixed(MdxWriter* writer, const uint8_t* at) {
  fc::State s;
  s.out = MdxRoom(writer, fc::kFixedRoom);
  if (s.out == nullptr) return at + kMdcLayouts.of[kRow][kCode].FixedBytes();
  const uint8_t* next = fc::Fixed<kCode, kRow>(s, at);
  writer->total = s.out - writer->bytes.get();
  return next;
}

// The stateful commands, one case each: notes, rests, ties, repeats, portamento, the
// modulations and the commands whose output depends on their numbers. Answers where the
// walk goes on: behind the command, or behind the 0xC9 it took up with it; null for a
// repeat error, which ends the track. stop is the scan's stop: every command in front
// of it is whole.
inline const uint8_t* TranslateCommand(Track& t, const uint8_t* at, const uint8_t* stop) {
  MdxWriter* writer = t.writer;
  // Notes (0x00 ... 0x7F) by the row their second byte picks; every other command by
  // its code, so that its layout is a constant of its case.
  switch (at[0] < 0x80 ? at[1] >> 7 : at[0]) {
    // The one-to-one mappings.
    case 0x8E: return PutFixed<0x8E>(writer, at);
    case 0xA2: return PutFixed<0xA2>(writer, at);
    case 0xA6: return PutFixed<0xA6>(writer, at);
    case 0xAC: return PutFixed<0xAC>(writer, at);
    case 0xAE: return PutFixed<0xAE>(writer, at);
    case 0xB0: return PutFixed<0xB0>(writer, at);
    case 0xE0: return PutFixed<0xE0>(writer, at);
    case 0xE5: return PutFixed<0xE5>(writer, at);
    case 0xE7: return at[1] < 0x80 ? PutFixed<0xE7, 0>(writer, at) : PutFixed<0xE7, 1>(writer, at);
    case 0xE8: return PutFixed<0xE8>(writer, at);
    case 0xEF: return PutFixed<0xEF>(writer, at);
    case 0xFF: return PutFixed<0xFF>(writer, at);
    case 0: {
      const MdcCommand c = TakeMdcCommand<MdcAction::Note, 0>(at);
      EmitNote(writer, at[0], c.Operand(0), Signed32(c.numbers[0]), Signed32(c.numbers[1]));
      return c.next;
    }
    case 1: {
      const uint8_t steps = at[1] & 0x7F;
      EmitNote(writer, at[0], 0, steps, steps);
      return at + kMdcFixedBytes<MdcAction::ShortNote, 1>;
    }
    case 0x81: {
      const MdcCommand c = TakeMdcCommand<MdcAction::SignedNote>(at);
      const int64_t length = Signed32(c.numbers[0]);
      EmitNote(writer, Signed8(c.Operand(0)), 0, length, length);
      return c.next;
    }
    case 0x80: {
      const MdcCommand c = TakeMdcCommand<MdcAction::Rest>(at);
      EmitRest(writer, Signed32(c.numbers[0]));
      writer->portamentoLength = 0;
      writer->tie = false;
      return c.next;
    }
    case 0x86:
      writer->tie = true;
      return TakeMdcCommand<MdcAction::Tie>(at).next;
    case 0x88: {
      const MdcCommand c = TakeMdcCommand<MdcAction::RepeatStart>(at);
      return RepeatStart(t, c.Operand(0)) ? c.next : nullptr;
    }
    case 0x89:
      return RepeatEnd(t) ? TakeMdcCommand<MdcAction::RepeatEnd>(at).next : nullptr;
    case 0x8A:
      return RepeatEscape(t) ? TakeMdcCommand<MdcAction::RepeatEscape>(at).next : nullptr;
    case 0xB8: {
      const MdcCommand c = TakeMdcCommand<MdcAction::Portamento>(at);
      writer->portamentoAmount = Signed16(c.Word());
      writer->portamentoLength = Signed32(c.numbers[0]);
      return c.next;
    }
    case 0xC0:
    case 0xC5: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoShape>(at);
      SetModulationShape(writer, ModulationOf(writer, at[0]), c.Operand(0));
      return c.next;
    }
    case 0xC1:
    case 0xC6: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoDivisor>(at);
      SetModulationDivisor(ModulationOf(writer, at[0]), c.numbers[0]);
      return c.next;
    }
    case 0xC2: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoAmountWord>(at);
      SetModulationAmount(&writer->modulationA, Signed16(c.Word()));
      return c.next;
    }
    case 0xC7: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoAmountByte>(at);
      SetModulationAmount(&writer->modulationB, Signed8(c.Operand(0)));
      return c.next;
    }
    case 0xC4: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoDelayPair>(at);
      uint32_t d = LfoDelayByte(c.numbers[0]);
      PutLfoDelay(writer, d);
      // A 0xC9 right behind that asks for the same delay is taken up with it, when it
      // is whole; one cut by the end of the image is left for the walk to stop at.
      if (c.next != stop && kMdcLayouts.action[0][c.next[0]] == MdcAction::LfoDelay) {
        const MdcCommand pair = TakeMdcCommand<MdcAction::LfoDelay>(c.next);
        if (pair.numbers[0] == d) return pair.next;
      }
      return c.next;
    }
    case 0xC9: {
      const MdcCommand c = TakeMdcCommand<MdcAction::LfoDelay>(at);
      PutLfoDelay(writer, LfoDelayByte(c.numbers[0]));
      return c.next;
    }
    case 0xA3: {
      const MdcCommand c = TakeMdcCommand<MdcAction::VolumeSteps>(at);
      PutVolumeSteps(writer, Signed8(c.Operand(0)));
      return c.next;
    }
    case 0xF0: {
      const MdcCommand c = TakeMdcCommand<MdcAction::Tempo>(at);
      PutTempo(writer, c.Word());
      return c.next;
    }
    default:
      break;
  }
  // The scan stops in front of error commands and of the end marker, so no other byte
  // gets here.
  return nullptr;
}

// The command at at on the fast way, with the output cursor and the tie in s; null
// when the fast way does not take it (nothing is put then). The caller has made sure
// of fc::kRoom bytes of room within the reach and fc::kReadAhead bytes of image.
[[gnu::always_inline]] inline const uint8_t* FastCommand(fc::State& s, MdxWriter* writer,
                                                         const uint8_t* at, const uint8_t* stop) {
  switch (at[0] < 0x80 ? at[1] >> 7 : at[0]) {
    case 0: return s.plain ? fc::Note(s, at) : nullptr;
    case 1: return s.plain ? fc::ShortNote(s, at) : nullptr;
    case 0x81: return s.plain ? fc::SignedNote(s, at) : nullptr;
    case 0x80: return s.plain ? fc::Rest(s, at) : nullptr;
    case 0x86:
      s.tie = true;
      return at + kMdcFixedBytes<MdcAction::Tie>;
    case 0x8E: return fc::Fixed<0x8E>(s, at);
    case 0xA2: return fc::Fixed<0xA2>(s, at);
    case 0xA3: return fc::VolumeSteps(s, at);
    case 0xA6: return fc::Fixed<0xA6>(s, at);
    case 0xAC: return fc::Fixed<0xAC>(s, at);
    case 0xAE: return fc::Fixed<0xAE>(s, at);
    case 0xB0: return fc::Fixed<0xB0>(s, at);
    case 0xE0: return fc::Fixed<0xE0>(s, at);
    case 0xE5: return fc::Fixed<0xE5>(s, at);
    case 0xE7: return at[1] < 0x80 ? fc::Fixed<0xE7, 0>(s, at) : fc::Fixed<0xE7, 1>(s, at);
    case 0xE8: return fc::Fixed<0xE8>(s, at);
    case 0xEF: return fc::Fixed<0xEF>(s, at);
    case 0xFF: return fc::Fixed<0xFF>(s, at);
    case 0xF0: return fc::Tempo(s, at);
    case 0xC4: return fc::LfoDelay(s, at, stop, true);
    case 0xC9: return fc::LfoDelay(s, at, stop, false);
    case 0xC0:
    case 0xC5:
      if (at[1] >= kMdxLfoSwitchFirst) return nullptr;
      SetModulationShape(writer, ModulationOf(writer, at[0]), at[1]);
      s.plain = fc::PlainNotes(writer);
      return at + kMdcFixedBytes<MdcAction::LfoShape>;
    case 0xC1:
    case 0xC6: {
      const uint8_t* p = at + kMdcFixedBytes<MdcAction::LfoDivisor>;
      uint32_t longer = 0;
      const uint32_t divisor = fc::TakeShortNumber(p, longer);
      if (longer != 0) return nullptr;
      SetModulationDivisor(ModulationOf(writer, at[0]), divisor);
      s.plain = fc::PlainNotes(writer);
      return p;
    }
    case 0xC2:
      SetModulationAmount(&writer->modulationA, Signed16(ReadBE16(at + 1)));
      s.plain = fc::PlainNotes(writer);
      return at + kMdcFixedBytes<MdcAction::LfoAmountWord>;
    case 0xC7:
      SetModulationAmount(&writer->modulationB, Signed8(at[1]));
      s.plain = fc::PlainNotes(writer);
      return at + kMdcFixedBytes<MdcAction::LfoAmountByte>;
    default:
      return nullptr;
  }
}

// Translates the commands from at on while at lies in front of end (end <= the scan's
// stop); false when the track has ended early (an error, or the output past the
// writer's reach). Each command goes the fast way where it can, else one by one.
bool TranslateSpan(Track& t, const uint8_t*& from, const uint8_t* end, const uint8_t* stop,
                   const uint8_t* readEnd) {
  MdxWriter* writer = t.writer;
  const uint8_t* at = from;
  const uint8_t* const fastEnd = end < readEnd ? end : readEnd;
  fc::State s;
  // Room for a fast command while total <= fastUntil; counted from the writer's bytes,
  // which move when the room grows.
  uint8_t* bytes = nullptr;
  int64_t fastUntil = -1;
  auto load = [&] {
    s.tie = writer->tie;
    s.plain = fc::PlainNotes(writer);
    fastUntil = -1;
    bytes = nullptr;
    if (writer->oneByOne || MdxRoom(writer, fc::kRoom) == nullptr) return;
    bytes = writer->bytes.get();
    const int64_t room = static_cast<int64_t>(writer->room);
    fastUntil = (room < writer->reach ? room : writer->reach) - static_cast<int64_t>(fc::kRoom);
    s.out = bytes + writer->total;
  };
  auto store = [&] {
    if (bytes != nullptr) writer->total = s.out - bytes;
    writer->tie = s.tie;
  };
  load();
  while (at < end) {
    if (bytes != nullptr) {
      while (at < fastEnd && s.out - bytes <= fastUntil) {
        const uint8_t* next = FastCommand(s, writer, at, stop);
        if (next == nullptr) break;
        at = next;
      }
      if (at >= end) break;
    }
    store();
    at = TranslateCommand(t, at, stop);
    if (!at) {
      PutEnd(writer);
      return false;
    }
    if (PastReach(writer)) return false;
    load();
  }
  store();
  from = at;
  return true;
}

// Translates the commands from at on up to the scan's stop; false when the track has
// ended early (an error, or the output past the writer's reach). At the loop target
// the pending state is written first and the output position noted.
bool TranslateCommands(Track& t, const uint8_t* at, const uint8_t* stop, const uint8_t* loopAt,
                       int64_t* loopOutput, ByteView image) {
  // The fast way reads fc::kReadAhead bytes from a command's first.
  const uint8_t* readEnd =
      image.size >= fc::kReadAhead ? image.data + (image.size - fc::kReadAhead) : image.data;
  if (loopAt != nullptr && at <= loopAt && loopAt < stop) {
    if (!TranslateSpan(t, at, loopAt, stop, readEnd)) return false;
    // Commands only go forward: the target is met unless one of them holds it.
    if (at == loopAt) {
      FlushPending(t.writer);
      *loopOutput = t.writer->total;
    }
  }
  return TranslateSpan(t, at, stop, stop, readEnd);
}

}  // namespace

void ResetTrackState(MdxWriter* writer) {
  writer->portamentoAmount = 0;
  writer->portamentoLength = 0;
  writer->tie = false;
  writer->modulationA = ModulationRecord();
  writer->modulationA.command = kMdxPitchLfo;
  writer->modulationB = ModulationRecord();
  writer->modulationB.command = kMdxVolumeLfo;
}

namespace {

struct LoopPoint {
  bool found = false;
  size_t position = 0;  // image position of the loop target command
};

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

void FlushPending(MdxWriter* writer) {
  if (writer->tie) {
    PutByte(writer, kMdxTie);
    writer->tie = false;
  }
  FlushModulation(writer, &writer->modulationA);
  FlushModulation(writer, &writer->modulationB);
}

void TranslateTrack(MdxWriter* writer, ByteView image, const MdcStreamScan& scan) {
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
  const uint8_t* at = scan.start < scan.stop ? image.data + scan.start : stop;
  Track t;
  t.writer = writer;
  int64_t loopOutput = -1;
  if (!TranslateCommands(t, at, stop, loopAt, &loopOutput, image)) return;

  if (loopOutput == -1) {
    PutEnd(writer);
    return;
  }
  FlushPending(writer);
  int64_t jumpAt = writer->total;
  PutByte(writer, kMdxEndOrLoop);
  PutJump(writer, MdxJump::Loop, loopOutput - jumpAt - 3);
}

}  // namespace orvela
