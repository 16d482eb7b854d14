// The commands most of a song is made of, translated on a fast way: the output
// cursor and the pending tie stay in registers, and lengths, volumes and ties are put
// without a branch on their values. A song's random mix of lengths, volumes, ties and
// rests defeats branch prediction, and each wrong guess costs more than a whole note.
// A command the fast way does not take (stateful ones, long numbers, long notes, a
// pending portamento or modulation, little room) answers null, and the translation
// takes it the one-by-one way; both put the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/mdx_commands.h"
#include "mdc/emit.h"
#include "mdc/mdc_command.h"
#include "mdc/mdx_writer.h"

namespace orvela {

namespace fast_commands {

// The most bytes one command on the fast way stores, whole-word stores included: a
// volume (2), three tied note pieces stored as 4-byte words (12), the last note piece
// (3), four tied rest pieces as one 8-byte word and the last one (9); a volume step
// run as one 16-byte word.
constexpr size_t kRoom = 64;
// The most bytes a Fixed command stores: its command byte and operands, or the three
// bytes of a shape.
constexpr size_t kFixedRoom = 8;
// The fast way reads at most this many bytes from a command's first one: the 0xC4 of
// two two-byte numbers and the 0xC9 behind it, read as whole words.
constexpr size_t kReadAhead = 16;
// Longest note and rest the fast way cuts: three tied pieces and the last one.
constexpr uint32_t kLongestNote = 4 * 256;
constexpr uint32_t kLongestRest = 5 * 128;

struct State {
  uint8_t* out = nullptr;  // where the next byte goes
  bool tie = false;        // a tie is pending
  // No portamento is pending and neither modulation is complete: notes and rests
  // then depend on the tie alone.
  bool plain = false;
};

[[gnu::always_inline]] inline bool PlainNotes(const MdxWriter* writer) {
  return writer->portamentoLength == 0 && writer->modulationA.setBits != kModulationComplete &&
         writer->modulationB.setBits != kModulationComplete;
}

[[gnu::always_inline]] inline void Store32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

[[gnu::always_inline]] inline void Store64(uint8_t* at, uint64_t v) { std::memcpy(at, &v, 8); }

// A number of one or two bytes at p, p stepped behind it. longer gets bit 0 set when
// the number has more bytes; the value is wrong then.
[[gnu::always_inline]] inline uint32_t TakeShortNumber(const uint8_t*& p, uint32_t& longer) {
  const uint32_t b0 = p[0];
  const uint32_t b1 = p[1];
  const uint32_t two = b0 >> 7;
  const uint32_t mask = 0u - two;
  const uint32_t value = (b0 & ~mask) | ((((b0 & 0x7F) << 7) | (b1 & 0x7F)) & mask);
  longer |= two & (b1 >> 7);
  p += 1 + two;
  return value;
}

// A note of steps (0 ... kLongestNote) steps: tied pieces of 256, then the last
// piece, itself tied when tied. Nothing for 0 steps. (Bytes are little-endian words.)
[[gnu::always_inline]] inline void PutNote(State& s, uint8_t note, uint32_t steps, bool tied) {
  const uint32_t full = steps != 0 ? (steps - 1) >> 8 : 0;
  const uint32_t piece = kMdxTie | uint32_t{note} << 8 | uint32_t{0xFF} << 16;
  Store32(s.out, piece);
  Store32(s.out + 3, piece);
  Store32(s.out + 6, piece);
  s.out += 3 * full;
  const size_t n = tied ? 1 : 0;
  s.out[0] = kMdxTie;
  s.out[n] = note;
  s.out[n + 1] = static_cast<uint8_t>(steps - 1);
  s.out += steps != 0 ? n + 2 : 0;
}

// A rest of length (0 ... kLongestRest) steps: tied pieces of 128, then the last
// piece, itself tied when tied. Nothing for 0 steps.
[[gnu::always_inline]] inline void PutRest(State& s, uint32_t length, bool tied) {
  const uint32_t full = length != 0 ? (length - 1) >> 7 : 0;
  Store64(s.out, 0x7FF77FF77FF77FF7u);  // F7 7F, four times
  s.out += 2 * full;
  const size_t n = tied ? 1 : 0;
  s.out[0] = kMdxTie;
  s.out[n] = static_cast<uint8_t>((length - 1) & 0x7F);
  s.out += length != 0 ? n + 1 : 0;
}

// The MDX note byte of every MDC note number 0 ... 127.
struct NoteBytes {
  uint8_t of[128];
  constexpr NoteBytes() : of() {
    for (int m = 0; m < 128; ++m) of[m] = MdxNoteByte(m);
  }
};
inline constexpr NoteBytes kNoteBytes{};

// A note with its volume byte (0 = none), length and gate.
[[gnu::always_inline]] inline const uint8_t* Note(State& s, const uint8_t* at) {
  const uint8_t* p = at + kMdcFixedBytes<MdcAction::Note>;
  uint32_t longer = 0;
  const uint32_t length = TakeShortNumber(p, longer);
  uint32_t gate = TakeShortNumber(p, longer);
  gate = gate > length || s.tie ? length : gate;
  const uint32_t restAfter = length - gate;
  if (longer != 0 || gate > kLongestNote || restAfter > kLongestRest) return nullptr;
  const uint8_t volume = at[1];
  s.out[0] = kMdxVolume;
  s.out[1] = static_cast<uint8_t>(volume ^ 0xFF);
  s.out += volume != 0 ? 2 : 0;
  PutNote(s, kNoteBytes.of[at[0]], gate, s.tie);
  s.tie = false;
  PutRest(s, restAfter, false);
  return p;
}

// A note whose second byte holds its length and gate.
[[gnu::always_inline]] inline const uint8_t* ShortNote(State& s, const uint8_t* at) {
  PutNote(s, kNoteBytes.of[at[0]], at[1] & 0x7F, s.tie);
  s.tie = false;
  return at + kMdcFixedBytes<MdcAction::ShortNote, 1>;
}

// 0x81: a signed note number and its length, gate as long.
[[gnu::always_inline]] inline const uint8_t* SignedNote(State& s, const uint8_t* at) {
  const uint8_t* p = at + kMdcFixedBytes<MdcAction::SignedNote>;
  uint32_t longer = 0;
  const uint32_t length = TakeShortNumber(p, longer);
  if (longer != 0 || length > kLongestNote) return nullptr;
  PutNote(s, MdxNoteByte(static_cast<int8_t>(at[1])), length, s.tie);
  s.tie = false;
  return p;
}

[[gnu::always_inline]] inline const uint8_t* Rest(State& s, const uint8_t* at) {
  const uint8_t* p = at + kMdcFixedBytes<MdcAction::Rest>;
  uint32_t longer = 0;
  const uint32_t length = TakeShortNumber(p, longer);
  if (longer != 0 || length > kLongestRest) return nullptr;
  PutRest(s, length, s.tie);
  s.tie = false;
  return p;
}

// A Fixed command (see MdcShape) of the code kCode, from its row alone.
template <uint8_t kCode, int kRow = 0>
[[gnu::always_inline]] inline const uint8_t* Fixed(State& s, const uint8_t* at) {
  constexpr MdcLayout kLayout = kMdcLayouts.of[kRow][kCode];
  constexpr MdcShape kShape = kMdcLayouts.shape[kRow][kCode];
  static_assert(kMdcLayouts.action[kRow][kCode] == MdcAction::Fixed, "a Fixed command");
  static_assert(kLayout.FixedBytes() <= kFixedRoom && sizeof(MdxShapedBytes::bytes) <= kFixedRoom,
                "a Fixed command that stores more than its room");
  if (kShape == MdcShape::Copy) {
    s.out[0] = kMdcLayouts.becomes[kRow][kCode];
    std::memcpy(s.out + 1, at + 1, kLayout.operands);
    s.out += kLayout.FixedBytes();
  } else if (kShape != MdcShape::Nothing) {
    const MdxShapedBytes& shaped = kMdxShapedBytes.of[static_cast<int>(kShape)][at[1]];
    std::memcpy(s.out, shaped.bytes, sizeof shaped.bytes);
    s.out += shaped.length;
  }
  return at + kLayout.FixedBytes();
}

// 0xC9, and 0xC4 with the 0xC9 behind it that asks for the same delay taken up with
// it. stop is the scan's stop: a 0xC9 there is not whole.
[[gnu::always_inline]] inline const uint8_t* LfoDelay(State& s, const uint8_t* at, const uint8_t* stop, bool pair) {
  static_assert(kMdcFixedBytes<MdcAction::LfoDelayPair> == kMdcFixedBytes<MdcAction::LfoDelay>,
                "both delays have their number at the same place");
  const uint8_t* p = at + kMdcFixedBytes<MdcAction::LfoDelay>;
  uint32_t longDelay = 0;
  const uint32_t delay = LfoDelayByte(TakeShortNumber(p, longDelay));
  // The number behind is read whatever p holds; it counts only for a 0xC9 there.
  const uint8_t* q = p + kMdcFixedBytes<MdcAction::LfoDelay>;
  uint32_t longSecond = 0;
  const uint32_t second = TakeShortNumber(q, longSecond);
  const bool taken = pair && p != stop && kMdcLayouts.action[0][p[0]] == MdcAction::LfoDelay;
  if ((longDelay | (taken ? longSecond : 0)) != 0) return nullptr;
  s.out[0] = kMdxLfoDelay;
  s.out[1] = static_cast<uint8_t>(delay);
  s.out += 2;
  return taken && second == delay ? q : p;
}

// 0xA3: a signed count of volume ups or downs, at most 16 of them here.
[[gnu::always_inline]] inline const uint8_t* VolumeSteps(State& s, const uint8_t* at) {
  const int32_t steps = static_cast<int8_t>(at[1]);
  const uint32_t count = static_cast<uint32_t>(steps > 0 ? steps : -steps);
  if (count > 16) return nullptr;
  std::memset(s.out, steps > 0 ? kMdxVolumeUp : kMdxVolumeDown, 16);
  s.out += count;
  return at + kMdcFixedBytes<MdcAction::VolumeSteps>;
}

// 0xF0: the tempo word as the Timer B value.
[[gnu::always_inline]] inline const uint8_t* Tempo(State& s, const uint8_t* at) {
  s.out[0] = kMdxTimerB;
  s.out[1] = TimerBOfTempo(ReadBE16(at + 1));
  s.out += 2;
  return at + kMdcFixedBytes<MdcAction::Tempo>;
}

}  // namespace fast_commands

}  // namespace orvela
