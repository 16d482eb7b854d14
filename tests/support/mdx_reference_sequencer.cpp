/*
 * Plays an MDX file step by step, without sound, to find how long it lasts. ReferenceMdxLengthMs
 * reads the offset table, then runs the step loop: the fade first, then the stepped tracks in
 * order, then the tests for an end, and last the time of the step. A track that is due goes
 * through ReadTrack, which hands commands to Command until one rests, holds or ends the track. The
 * tracks share the flags, the step length, the fade, the loop count and the song bytes, which also
 * hold the repeat counters.
 */
#include "support/mdx_reference_sequencer.h"

namespace orvela::test {

namespace {

constexpr int kSlots = 16;
constexpr int kEarlyTracks = 9;
// A step lasts 256 - b units, so 56 units until a command sets another b.
constexpr int kStartB = 200;
constexpr int kFadeTop = 0x3E;
constexpr int kEndedRest = 128;

struct Track {
  int64_t at = 0;      // offset of the next command in the song
  int counter = 1;     // counts down in every step the track is stepped
  bool waits = false;  // held by EE
  bool ended = false;
};

struct Fade {
  bool on = false;
  // While false, the next step loads counter from speed, so a fade command given during a fade
  // takes over at once but keeps the level reached.
  bool counterSet = false;
  int speed = 0;
  int counter = 0;
  int level = 0;
};

enum class Read { Done, Failed };

struct Sequencer {
  // A copy of the file, because F6 and F5 write repeat counters into it.
  std::vector<uint8_t> song;
  ReferenceLimits limits;
  int tracks = kEarlyTracks;
  Track track[kSlots];
  // Set by EF, used up by EE or by a held track; setting it twice still frees only one hold.
  bool flag[kSlots] = {};
  bool playing[kSlots] = {};
  // Set while the track has yet to jump back in the current pass, see LoopJump.
  bool looping[kSlots] = {};
  bool joined = false;
  int b = kStartB;
  Fade fade;
  int loopCount = 0;
  uint64_t commands = 0;

  int Stepped() const { return joined ? kSlots : kEarlyTracks; }

  // Offsets are signed so that a jump to before the song shows as negative. Writes to song rely on
  // a ByteAt of the same offset having succeeded first.
  bool ByteAt(int64_t offset, int* out) const {
    if (offset < 0 || offset >= static_cast<int64_t>(song.size())) return false;
    *out = song[static_cast<size_t>(offset)];
    return true;
  }
  bool Next(Track& t, int* out) {
    if (!ByteAt(t.at, out)) return false;
    ++t.at;
    return true;
  }
  bool NextWord(Track& t, int* out) {
    int high = 0;
    int low = 0;
    if (!Next(t, &high) || !Next(t, &low)) return false;
    *out = high * 256 + low;
    return true;
  }
  bool Skip(Track& t, int count) {
    int ignored = 0;
    for (int i = 0; i < count; ++i) {
      if (!Next(t, &ignored)) return false;
    }
    return true;
  }

  // The counter keeps running after the end, and the step loop calls End again when it runs out.
  // That clears playing once more for an ended track that a later Join marked as playing.
  void End(int n) {
    playing[n] = false;
    looping[n] = false;
    track[n].ended = true;
    track[n].counter = kEndedRest;
  }

  // A pass counts once every playing track has jumped back since the last count. If one track
  // jumps three times before the only other one jumps once, loopCount rises by 1.
  void LoopJump(int n) {
    looping[n] = false;
    for (int i = 0; i < kSlots; ++i) {
      if (looping[i] && playing[i]) return;
    }
    ++loopCount;
    for (int i = 0; i < Stepped(); ++i) looping[i] = true;
  }

  // Ignored for a file with nine tracks. The step loop asks Stepped() anew for each track, so the
  // joined ones are already stepped in the same step.
  void Join() {
    if (tracks != kSlots) return;
    joined = true;
    for (int i = kEarlyTracks; i < kSlots; ++i) {
      playing[i] = true;
      looping[i] = true;
    }
  }

  // One command that needs no more than what every track may do; false on a read
  // outside the song. *ends is set when the command ends the read.
  bool Command(int n, int code, bool* ends, bool* failed);

  // One read of track n.
  Read ReadTrack(int n) {
    Track& t = track[n];
    uint64_t inRead = 0;
    for (;;) {
      ++inRead;
      ++commands;
      // Stops songs whose jumps go round without ever reaching a rest or a note.
      if (inRead > limits.commandsPerRead || commands > limits.commandsInAll) return Read::Failed;
      int code = 0;
      if (!Next(t, &code)) return Read::Failed;
      bool ends = false;
      bool failed = false;
      if (!Command(n, code, &ends, &failed) || failed) return Read::Failed;
      if (ends) return Read::Done;
    }
  }
};

// Operands without effect on the length are still consumed, so that t.at lands on the next
// command.
bool Sequencer::Command(int n, int code, bool* ends, bool* failed) {
  Track& t = track[n];
  int x = 0;
  int y = 0;
  if (code < 0x80) {
    // The step loop counts down before it tests for 0, so code 0x00 rests for one step and 0x2F
    // for 48.
    t.counter = code + 1;
    *ends = true;
    return true;
  }
  if (code < 0xE0) {
    if (!Next(t, &x)) return false;
    t.counter = x + 1;
    *ends = true;
    return true;
  }
  switch (code) {
    case 0xFF:
      if (!Next(t, &x)) return false;
      b = x;
      return true;
    case 0xFE:
      if (!Next(t, &x) || !Next(t, &y)) return false;
      if (x == 0x12) b = y;
      return true;
    case 0xFD: case 0xFC: case 0xFB: case 0xF8: case 0xF0: case 0xED: case 0xE9:
      return Skip(t, 1);
    case 0xFA: case 0xF9: case 0xF7:
      return true;
    case 0xF3: case 0xF2:
      return Skip(t, 2);
    case 0xEC: case 0xEB: case 0xEA:
      if (!Next(t, &x)) return false;
      return x >= 0x80 ? true : Skip(t, 4);
    case 0xF6: {
      if (!Next(t, &x)) return false;
      // The byte behind the count is the working counter; the repeated body starts right after it.
      int64_t counterAt = t.at;
      if (!ByteAt(counterAt, &y)) return false;
      song[static_cast<size_t>(counterAt)] = static_cast<uint8_t>(x);
      ++t.at;
      return true;
    }
    case 0xF5: {
      if (!NextWord(t, &x)) return false;
      int64_t start = t.at - (0x10000 - x);
      if (!ByteAt(start - 1, &y)) return false;
      // A count of 2 goes to 1 and jumps back, then to 0 and goes on: two passes. A count of 0
      // wraps to 255 and gives 256 passes.
      y = (y + 255) % 256;
      song[static_cast<size_t>(start - 1)] = static_cast<uint8_t>(y);
      if (y == 0) return true;
      if (start < 0 || start >= static_cast<int64_t>(song.size())) return false;
      t.at = start;
      return true;
    }
    case 0xF4: {
      if (!NextWord(t, &x)) return false;
      // The escape leads to the word of the repeat end, and that word leads to the counter. A
      // counter of 1 means the last pass, which leaves behind the word.
      int64_t a = t.at + x;
      int high = 0;
      int low = 0;
      if (!ByteAt(a, &high) || !ByteAt(a + 1, &low)) return false;
      int64_t start = a + 2 - (0x10000 - (high * 256 + low));
      if (!ByteAt(start - 1, &y)) return false;
      if (y != 1) return true;
      if (a + 2 >= static_cast<int64_t>(song.size())) return false;
      t.at = a + 2;
      return true;
    }
    case 0xF1: {
      if (!Next(t, &x)) return false;
      if (x == 0) {
        End(n);
        *ends = true;
        return true;
      }
      if (!Next(t, &y)) return false;
      int64_t target = t.at - (0x10000 - (x * 256 + y));
      if (target < 0 || target >= static_cast<int64_t>(song.size())) return false;
      t.at = target;
      LoopJump(n);
      return true;
    }
    case 0xEF:
      if (!Next(t, &x)) return false;
      if (x < kSlots) flag[x] = true;
      return true;
    case 0xEE:
      if (flag[n]) {
        flag[n] = false;
        return true;
      }
      t.waits = true;
      *ends = true;
      return true;
    case 0xE8:
      Join();
      return true;
    case 0xE7:
      if (!Next(t, &x)) return false;
      switch (x) {
        case 0x01:
          if (!Next(t, &y)) return false;
          if (!fade.on) fade.level = 0;
          fade.on = true;
          fade.counterSet = false;
          fade.speed = y;
          return true;
        case 0x02:
          return Skip(t, 6);
        case 0x03: case 0x06:
          return Skip(t, 1);
        case 0x05:
          if (!Next(t, &y)) return false;
          t.counter = y + 1;
          *ends = true;
          return true;
        case 0x04: {
          int target = 0;
          int carried = 0;
          if (!Next(t, &target) || !Next(t, &carried)) return false;
          if (target >= kSlots) {
            *failed = true;
            return true;
          }
          if (carried < 0x80) {
            track[target].counter = carried + 1;
            return true;
          }
          if (carried < 0xE0) {
            if (!Next(t, &y)) return false;
            track[target].counter = y + 1;
            return true;
          }
          switch (carried) {
            case 0xFF: case 0xFE: case 0xEC: case 0xEB: case 0xEA: case 0xEF: case 0xE8:
            case 0xF6: case 0xFD: case 0xFC: case 0xFB: case 0xFA: case 0xF9: case 0xF8:
            case 0xF7: case 0xF3: case 0xF2: case 0xF0: case 0xED: case 0xE9: {
              bool carriedEnds = false;
              // Operands come from this track's stream, and carriedEnds is dropped so that its
              // read goes on. Jumps, EE and a nested E7 are not admitted.
              return Command(n, carried, &carriedEnds, failed);
            }
            default:
              *failed = true;
              return true;
          }
        }
        default:  // 00, 07 and on
          End(n);
          *ends = true;
          return true;
      }
    default:  // E0 ... E6
      End(n);
      *ends = true;
      return true;
  }
}

// A unit is 256 microseconds, rounded to the nearest millisecond: 56 units are 14336 microseconds,
// so 14 ms.
int ToMs(uint64_t units) { return static_cast<int>((units * 256 + 500) / 1000); }

}  // namespace

std::optional<int> ReferenceMdxLengthMs(const std::vector<uint8_t>& file, int loops, int fadeMs,
                                        const ReferenceLimits& limits) {
  size_t titleEnd = 0;
  while (titleEnd < file.size() && file[titleEnd] != 0x1A) ++titleEnd;
  if (titleEnd == file.size()) return std::nullopt;
  size_t nameEnd = titleEnd + 1;
  while (nameEnd < file.size() && file[nameEnd] != 0x00) ++nameEnd;
  if (nameEnd >= file.size()) return std::nullopt;
  const size_t table = nameEnd + 1;
  auto word = [&](size_t i) { return file[table + 2 * i] * 256 + file[table + 2 * i + 1]; };
  if (file.size() < table + 20) return std::nullopt;

  Sequencer seq;
  seq.song = file;
  seq.limits = limits;
  bool sixteen = file.size() >= table + 34;
  // An offset below 34 would point into a 17-word table, so the file must have the short one of
  // ten words.
  for (size_t i = 0; i < 10 && sixteen; ++i) sixteen = word(i) >= 34;
  seq.tracks = sixteen ? kSlots : kEarlyTracks;
  for (int i = 0; i < seq.tracks; ++i) seq.track[i].at = static_cast<int64_t>(table) + word(1 + i);
  for (int i = 0; i < kEarlyTracks; ++i) {
    seq.playing[i] = true;
    seq.looping[i] = true;
  }

  uint64_t units = 0;
  for (;;) {
    // The fade's work comes first in a step.
    if (seq.fade.on) {
      Fade& f = seq.fade;
      if (!f.counterSet) {
        f.counter = f.speed;
        f.counterSet = true;
      }
      // With speed 5 the counter goes 3, 1, -1 and the fourth step raises the level.
      if (f.counter >= 0) {
        f.counter -= 2;
      } else if (f.level >= kFadeTop) {
        return ToMs(units);
      } else {
        ++f.level;
        f.counter = f.speed;
      }
    }
    for (int n = 0; n < seq.Stepped(); ++n) {
      Track& t = seq.track[n];
      if (t.waits) {
        // Tracks run in order, so a flag set by a lower track frees this one in the same step, by
        // a higher one in the next.
        if (!seq.flag[n]) continue;
        seq.flag[n] = false;
        t.waits = false;
      } else {
        if (--t.counter != 0) continue;
        if (t.ended) {
          seq.End(n);
          continue;
        }
      }
      if (seq.ReadTrack(n) == Read::Failed) return std::nullopt;
    }
    bool anyPlaying = false;
    for (int n = 0; n < kSlots; ++n) anyPlaying = anyPlaying || seq.playing[n];
    // The current step's time is not added yet, so units is the moment this step began.
    if (!anyPlaying) return ToMs(units);
    if (seq.loopCount >= loops) return ToMs(units) + fadeMs;
    // Held tracks that nothing can free: every track that has not ended waits, no flag
    // is set for any of them, and no fade runs to end the song.
    if (!seq.fade.on) {
      bool stuck = false;
      bool free = false;
      for (int n = 0; n < seq.Stepped(); ++n) {
        const Track& t = seq.track[n];
        if (t.ended) continue;
        if (t.waits && !seq.flag[n]) {
          stuck = true;
        } else {
          free = true;
        }
      }
      if (stuck && !free) return std::nullopt;
    }
    // b stays within 0 to 255, so each step adds at least one unit and the limit is reached in the
    // end.
    units += static_cast<uint64_t>(256 - seq.b);
    if (units > limits.songUnits) return std::nullopt;
  }
}

}  // namespace orvela::test
