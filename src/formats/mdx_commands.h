// The MDX track commands, once: for every command byte its name, how many bytes it takes
// and what it does to the sequencer's clock. The length walker derives its tables from
// these rows and the MDC translator writes these names, so a fact about a command lives
// here and nowhere else.
//
// A command's length counts the command byte. Bytes 00 ... 7F are rests and 80 ... DF
// notes; every byte from E0 on is a command of its own row.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

// Rests: 00 ... 7F, a rest of (byte + 1) steps.
constexpr uint8_t kMdxRestFirst = 0x00;
constexpr uint8_t kMdxRestLast = 0x7F;
// Notes: 80 ... DF L, a note of (L + 1) steps, 1 ... 256.
constexpr uint8_t kMdxNoteFirst = 0x80;
constexpr uint8_t kMdxNoteLast = 0xDF;
// E0 ... E6 end the track.
constexpr uint8_t kMdxEndFirst = 0xE0;
constexpr uint8_t kMdxEndLast = 0xE6;
constexpr uint8_t kMdxExtended = 0xE7;        // E7 s ...: by its sub-command s (below)
constexpr uint8_t kMdxJoinTracks = 0xE8;      // tracks 9 to 15 join (16-track files)
constexpr uint8_t kMdxLfoDelay = 0xE9;        // E9 d
constexpr uint8_t kMdxOpmLfo = 0xEA;          // EA x ...: the OPM's own LFO
constexpr uint8_t kMdxVolumeLfo = 0xEB;       // EB x ...
constexpr uint8_t kMdxPitchLfo = 0xEC;        // EC x ...
constexpr uint8_t kMdxNoiseFrequency = 0xED;  // ED b: noise or ADPCM frequency
constexpr uint8_t kMdxSyncWait = 0xEE;        // EE: wait for the track's own flag
constexpr uint8_t kMdxSyncSend = 0xEF;        // EF n: set track n's flag
constexpr uint8_t kMdxKeyOnDelay = 0xF0;      // F0 b
constexpr uint8_t kMdxEndOrLoop = 0xF1;       // F1 00 ends the track; F1 w loops back
constexpr uint8_t kMdxPortamento = 0xF2;      // F2 w
constexpr uint8_t kMdxDetune = 0xF3;          // F3 w
constexpr uint8_t kMdxRepeatEscape = 0xF4;    // F4 w: leave the repeat on its last pass
constexpr uint8_t kMdxRepeatEnd = 0xF5;       // F5 w: back to the repeat's start
constexpr uint8_t kMdxRepeatStart = 0xF6;     // F6 n 00: the 00 is the working counter
constexpr uint8_t kMdxTie = 0xF7;             // F7: the next note is tied
constexpr uint8_t kMdxGate = 0xF8;            // F8 q
constexpr uint8_t kMdxVolumeUp = 0xF9;        // F9
constexpr uint8_t kMdxVolumeDown = 0xFA;      // FA
constexpr uint8_t kMdxVolume = 0xFB;          // FB v
constexpr uint8_t kMdxPan = 0xFC;             // FC p
constexpr uint8_t kMdxVoice = 0xFD;           // FD n
constexpr uint8_t kMdxOpmWrite = 0xFE;        // FE r v: write OPM register r
constexpr uint8_t kMdxTimerB = 0xFF;          // FF b: the tempo, Timer B = b

// F1's first operand byte when the command ends the track (F1 00); a loop's word is
// 0x0100 or more.
constexpr uint8_t kMdxEndMark = 0x00;
// An LFO command (EA, EB, EC) whose first operand is at least this only switches the LFO
// off or on (2 bytes); below it, five operand bytes set the LFO (6 bytes).
constexpr uint8_t kMdxLfoSwitchFirst = 0x80;
// The OPM register of Timer B: FE 12 b sets the tempo as FF b does.
constexpr uint8_t kMdxTimerBRegister = 0x12;
// EF n sets a flag only for n below this; E7 04 t names a track only for t below it.
constexpr uint8_t kMdxCommandTracks = 16;

// E7's sub-commands (the byte behind E7). 00 and 07 ... FF end the track.
constexpr uint8_t kMdxExtEnd = 0x00;
constexpr uint8_t kMdxExtFade = 0x01;      // E7 01 n: fade at speed n
constexpr uint8_t kMdxExtSetting2 = 0x02;  // E7 02 w l: a sound setting of six bytes
constexpr uint8_t kMdxExtSetting3 = 0x03;  // E7 03 b: a sound setting of one byte
constexpr uint8_t kMdxExtForTrack = 0x04;  // E7 04 t x ...: x done for track t
constexpr uint8_t kMdxExtWait = 0x05;      // E7 05 n: the track waits n + 1 steps
constexpr uint8_t kMdxExtSetting6 = 0x06;  // E7 06 b: a sound setting of one byte
constexpr uint8_t kMdxExtLast = 0x06;      // the sub-commands above it end the track

// What a command does to the sequencer's clock.
enum class MdxTiming : uint8_t {
  None,          // shapes the sound only
  Rest,          // counter = byte + 1; the read ends
  Note,          // counter = length byte + 1; the read ends
  TimerB,        // FF b: B = b
  OpmWrite,      // FE r v: B = v when r is kMdxTimerBRegister
  RepeatStart,   // F6 n 00: the counter byte is set to n
  RepeatEnd,     // F5 w: the counter goes down; unless 0, back to the start
  RepeatEscape,  // F4 w: on the last pass, on behind the matching F5
  EndOrLoop,     // F1 00: the track ends; F1 w: a jump back that counts a loop
  SyncSend,      // EF n: track n's flag is set
  SyncWait,      // EE: the track's flag is taken, or the read ends and the track waits
  JoinTracks,    // E8: tracks 9 to 15 join the step and both track sets
  Extended,      // E7: by the sub-command
  TrackEnd,      // E0 ... E6, E7 00, E7 07 ... FF: the track ends
  Fade,          // E7 01 n: the fade starts, or takes speed n
  Wait,          // E7 05 n: counter = n + 1; the read ends
  ForTrack,      // E7 04 t x ...: track t's counter set, or x done as if read
};

// How a command's length is found.
enum class MdxLength : uint8_t {
  Fixed,      // always `bytes`
  Lfo,        // 2 when the first operand is kMdxLfoSwitchFirst or more, else 6
  EndOrLoop,  // 2 when the first operand is kMdxEndMark (the end), else 3
  Extended,   // 2, then the sub-command's row (MdxExtendedCommand) says
  ForTrack,   // E7 04 t x: 4 for a rest x, 5 for a note x, else 4 + x's operand bytes
};

struct MdxCommandRow {
  uint8_t code;      // the first command byte of the row (rests and notes: kMdxRestFirst, kMdxNoteFirst)
  const char* name;
  MdxLength length;
  uint8_t bytes;     // Fixed: the length; otherwise the fewest bytes the command takes
  MdxTiming timing;
  bool carriable;    // E7 04 may carry it for another track
};

namespace mdx_commands_detail {

constexpr MdxCommandRow Fixed(uint8_t code, const char* name, uint8_t bytes, MdxTiming timing,
                              bool carriable) {
  return MdxCommandRow{code, name, MdxLength::Fixed, bytes, timing, carriable};
}

// Rows for E0 ... FF, in code order.
constexpr MdxCommandRow kHighCommands[32] = {
    Fixed(0xE0, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(0xE1, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(0xE2, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(0xE3, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(0xE4, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(0xE5, "end", 1, MdxTiming::TrackEnd, false),
    Fixed(kMdxEndLast, "end", 1, MdxTiming::TrackEnd, false),
    {kMdxExtended, "extended", MdxLength::Extended, 2, MdxTiming::Extended, false},
    Fixed(kMdxJoinTracks, "join tracks", 1, MdxTiming::JoinTracks, true),
    Fixed(kMdxLfoDelay, "LFO delay", 2, MdxTiming::None, true),
    {kMdxOpmLfo, "OPM LFO", MdxLength::Lfo, 2, MdxTiming::None, true},
    {kMdxVolumeLfo, "volume LFO", MdxLength::Lfo, 2, MdxTiming::None, true},
    {kMdxPitchLfo, "pitch LFO", MdxLength::Lfo, 2, MdxTiming::None, true},
    Fixed(kMdxNoiseFrequency, "noise frequency", 2, MdxTiming::None, true),
    Fixed(kMdxSyncWait, "sync wait", 1, MdxTiming::SyncWait, false),
    Fixed(kMdxSyncSend, "sync send", 2, MdxTiming::SyncSend, true),
    Fixed(kMdxKeyOnDelay, "key-on delay", 2, MdxTiming::None, true),
    {kMdxEndOrLoop, "end or loop", MdxLength::EndOrLoop, 2, MdxTiming::EndOrLoop, false},
    Fixed(kMdxPortamento, "portamento", 3, MdxTiming::None, true),
    Fixed(kMdxDetune, "detune", 3, MdxTiming::None, true),
    Fixed(kMdxRepeatEscape, "repeat escape", 3, MdxTiming::RepeatEscape, false),
    Fixed(kMdxRepeatEnd, "repeat end", 3, MdxTiming::RepeatEnd, false),
    Fixed(kMdxRepeatStart, "repeat start", 3, MdxTiming::RepeatStart, true),
    Fixed(kMdxTie, "tie", 1, MdxTiming::None, true),
    Fixed(kMdxGate, "gate", 2, MdxTiming::None, true),
    Fixed(kMdxVolumeUp, "volume up", 1, MdxTiming::None, true),
    Fixed(kMdxVolumeDown, "volume down", 1, MdxTiming::None, true),
    Fixed(kMdxVolume, "volume", 2, MdxTiming::None, true),
    Fixed(kMdxPan, "pan", 2, MdxTiming::None, true),
    Fixed(kMdxVoice, "voice", 2, MdxTiming::None, true),
    Fixed(kMdxOpmWrite, "OPM write", 3, MdxTiming::OpmWrite, true),
    Fixed(kMdxTimerB, "tempo", 2, MdxTiming::TimerB, true),
};

constexpr MdxCommandRow kRest = Fixed(kMdxRestFirst, "rest", 1, MdxTiming::Rest, false);
constexpr MdxCommandRow kNote = Fixed(kMdxNoteFirst, "note", 2, MdxTiming::Note, false);

// E7's sub-commands 00 ... 06; the row of 00 stands for 07 ... FF too. `bytes` counts E7
// and the sub-command byte.
constexpr MdxCommandRow kExtendedCommands[7] = {
    Fixed(kMdxExtEnd, "end", 2, MdxTiming::TrackEnd, false),
    Fixed(kMdxExtFade, "fade", 3, MdxTiming::Fade, false),
    Fixed(kMdxExtSetting2, "setting 2", 8, MdxTiming::None, false),
    Fixed(kMdxExtSetting3, "setting 3", 3, MdxTiming::None, false),
    {kMdxExtForTrack, "for track", MdxLength::ForTrack, 4, MdxTiming::ForTrack, false},
    Fixed(kMdxExtWait, "wait", 3, MdxTiming::Wait, false),
    Fixed(kMdxExtSetting6, "setting 6", 3, MdxTiming::None, false),
};

constexpr bool RowsInCodeOrder() {
  for (int i = 0; i < 32; ++i) {
    if (kHighCommands[i].code != 0xE0 + i) return false;
  }
  for (int i = 0; i < 7; ++i) {
    if (kExtendedCommands[i].code != i) return false;
  }
  return true;
}
static_assert(RowsInCodeOrder(), "every row stands at its own code");

}  // namespace mdx_commands_detail

// The row of a command byte: rests and notes share one row each.
constexpr const MdxCommandRow& MdxCommand(uint8_t code) {
  return code <= kMdxRestLast   ? mdx_commands_detail::kRest
         : code <= kMdxNoteLast ? mdx_commands_detail::kNote
                                : mdx_commands_detail::kHighCommands[code - kMdxEndFirst];
}

// The row of E7's sub-command: 07 ... FF share the row of 00 (the end).
constexpr const MdxCommandRow& MdxExtendedCommand(uint8_t sub) {
  return mdx_commands_detail::kExtendedCommands[sub <= kMdxExtLast ? sub : kMdxExtEnd];
}

// Operand bytes of a command of fixed length that only shapes the sound, or -1 for any
// other command: what a reader that looks for timing alone steps over.
constexpr int MdxSoundOperands(uint8_t code) {
  const MdxCommandRow& row = MdxCommand(code);
  return row.timing == MdxTiming::None && row.length == MdxLength::Fixed ? row.bytes - 1 : -1;
}

// The length of the command at bytes[0] (size bytes available), operands included; 0
// when they do not hold the whole command, or for an E7 04 that carries a command it may
// not carry.
constexpr size_t MdxCommandLength(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const MdxCommandRow& row = MdxCommand(bytes[0]);
  size_t length = row.bytes;
  if (row.length != MdxLength::Fixed && size < 2) return 0;
  switch (row.length) {
    case MdxLength::Fixed:
      break;
    case MdxLength::Lfo:
      length = bytes[1] >= kMdxLfoSwitchFirst ? 2 : 6;
      break;
    case MdxLength::EndOrLoop:
      length = bytes[1] == kMdxEndMark ? 2 : 3;
      break;
    case MdxLength::Extended: {
      const MdxCommandRow& sub = MdxExtendedCommand(bytes[1]);
      length = sub.bytes;
      if (sub.length == MdxLength::ForTrack) {
        if (size < 4) return 0;
        uint8_t carried = bytes[3];
        if (carried <= kMdxNoteLast) {
          length = carried <= kMdxRestLast ? 4 : 5;
        } else {
          if (!MdxCommand(carried).carriable) return 0;
          size_t inner = MdxCommandLength(bytes + 3, size - 3);
          if (inner == 0) return 0;
          length = 3 + inner;
        }
      }
      break;
    }
    case MdxLength::ForTrack:  // only E7 04 has it, through Extended
      break;
  }
  return length <= size ? length : 0;
}

}  // namespace orvela
