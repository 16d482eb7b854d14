#include "support/mdx_checker.h"

#include <cstring>

#include "support/not_fuzzed.h"

namespace orvela::test {

namespace {

constexpr size_t kVoiceRecord = 27;

std::string Where(int track, size_t position) {
  return "track " + std::to_string(track) + " at " + std::to_string(position) + ": ";
}

// The file's bytes as a plain pointer and size: fuzzing runs the checker on every
// input, and vector accessors are calls of their own in the unoptimised sanitizer build.
struct View {
  const uint8_t* m;
  size_t size;
};

// The lengths of the MDX commands this checker knows, by command byte; 0 for a byte
// that begins none. 0xEA ... 0xEC and 0xF1 take theirs from their operand.
struct MdxLengths {
  uint8_t of[256] = {};
  constexpr MdxLengths() {
    for (int c = 0x00; c <= 0x7F; ++c) of[c] = 1;  // rest
    for (int c = 0x80; c <= 0xDF; ++c) of[c] = 2;  // note and length
    for (int c : {0xE8, 0xEE, 0xF7, 0xF9, 0xFA}) of[c] = 1;
    for (int c : {0xE9, 0xED, 0xEF, 0xF0, 0xF8, 0xFB, 0xFC, 0xFD, 0xFF}) of[c] = 2;
    for (int c : {0xEA, 0xEB, 0xEC, 0xF1}) of[c] = 2;  // at least
    for (int c : {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xFE}) of[c] = 3;
  }
};
constexpr MdxLengths kMdxLengths;

// The same for the commands whose length is their byte's alone and that ask for no
// check of their operands; 0 for the others (and for unknown bytes).
struct PlainMdxLengths {
  uint8_t of[256] = {};
  constexpr PlainMdxLengths() {
    for (int c = 0; c < 256; ++c) of[c] = kMdxLengths.of[c];
    for (int c : {0xEA, 0xEB, 0xEC, 0xF1, 0xF4, 0xF5, 0xF6}) of[c] = 0;
  }
};
constexpr PlainMdxLengths kPlainMdxLengths;

// The length of the MDX command at p (0 for a byte that begins no command this
// checker knows), and whether it ends its track.
ORVELA_NOT_FUZZED size_t CommandLength(View v, size_t p, bool* ends) {
  const uint8_t c = v.m[p];
  const int operand = p + 1 < v.size ? v.m[p + 1] : -1;
  *ends = c == 0xF1;
  if (c == 0xF1) return operand == 0 ? 2 : 3;
  // 0x80 and above switch a modulation, below is a full setting.
  if (c >= 0xEA && c <= 0xEC) return operand >= 0x80 ? 2 : 6;
  return kMdxLengths.of[c];
}

ORVELA_NOT_FUZZED uint32_t Word(const uint8_t* m, size_t p) { return (m[p] << 8) | m[p + 1]; }

// Where the jump of the three-byte command at p leads, as the driver reads its word:
// an escape's forward, a repeat end's and a loop's back by 0x10000 - w.
ORVELA_NOT_FUZZED int64_t JumpTarget(const uint8_t* m, size_t p) {
  const int64_t behind = static_cast<int64_t>(p) + 3;
  const uint32_t w = Word(m, p + 1);
  return m[p] == 0xF4 ? behind + w : behind - (0x10000 - w);
}

struct Jump {
  size_t at;
  uint8_t code;
  int64_t target;
};

// starts has one flag per byte of the file, set where a command begins; jumps is the
// caller's, kept from track to track.
ORVELA_NOT_FUZZED std::string CheckTrack(View v, int track, size_t start, size_t limit, uint8_t* starts,
                                         std::vector<Jump>& jumps, MdxTrackSpan* span) {
  const uint8_t* m = v.m;
  jumps.clear();
  size_t p = start;
  for (;;) {
    // Rests, notes, ties and the other plain commands, most of every track, in a loop
    // of their own. One that is cut off is left to the full step below, which tells so.
    while (p < limit) {
      const size_t length = kPlainMdxLengths.of[m[p]];
      if (length == 0 || p + length > limit) break;
      starts[p] = 1;
      p += length;
    }
    if (p >= limit) return Where(track, p) + "runs past its end without 0xF1";
    bool ends = false;
    size_t length = CommandLength(v, p, &ends);
    if (length == 0) return Where(track, p) + "unknown command byte " + std::to_string(m[p]);
    if (p + length > limit) return Where(track, p) + "command cut off";
    starts[p] = 1;
    uint8_t c = m[p];
    if (c == 0xF6 && m[p + 2] != 0x00) return Where(track, p) + "repeat start without its 0x00";
    if (c == 0xF4 || c == 0xF5 || (c == 0xF1 && length == 3)) {
      jumps.push_back({p, c, JumpTarget(m, p)});
    }
    p += length;
    if (ends) break;
  }
  span->start = start;
  span->end = p;
  // A command start of this track with the given command byte.
  auto isStart = [&](int64_t q, int code) {
    if (q < static_cast<int64_t>(start) || q >= static_cast<int64_t>(p)) return false;
    size_t at = static_cast<size_t>(q);
    return starts[at] != 0 && (code < 0 || m[at] == code);
  };
  for (const Jump& j : jumps) {
    int64_t at = static_cast<int64_t>(j.at);
    if (j.code == 0xF5) {
      if (!isStart(j.target, -1) || !isStart(j.target - 3, 0xF6) || j.target > at) {
        return Where(track, j.at) + "repeat end does not lead behind a repeat start";
      }
    } else if (j.code == 0xF4) {
      bool open = j.target == at + 3;
      bool toEnd = j.target > at && isStart(j.target - 1, 0xF5);
      if (!open && !toEnd) return Where(track, j.at) + "escape does not lead to a repeat end";
    } else {
      // A loop whose body wrote nothing jumps to its own 0xF1: still a command of the track.
      if (!isStart(j.target, -1) || j.target > at) {
        return Where(track, j.at) + "loop jump does not lead back to a command of its track";
      }
      span->loops = true;
      span->loopTarget = static_cast<size_t>(j.target);
    }
  }
  return "";
}

}  // namespace

ORVELA_NOT_FUZZED std::string CheckMdxStructure(const std::vector<uint8_t>& m, MdxStructure* out) {
  MdxStructure s;
  const uint8_t* titleEnd =
      m.empty() ? nullptr : static_cast<const uint8_t*>(std::memchr(m.data(), 0x1A, m.size()));
  if (!titleEnd) return "no 0x1A behind the title";
  size_t p = static_cast<size_t>(titleEnd - m.data()) + 1;
  const uint8_t* nameEnd = static_cast<const uint8_t*>(std::memchr(m.data() + p, 0x00, m.size() - p));
  if (!nameEnd) return "no NUL behind the PDX name";
  const size_t nameStart = p;
  p = static_cast<size_t>(nameEnd - m.data()) + 1;
  s.tableStart = p;
  if (m.size() - p < 34) return "offset table cut off";
  for (int i = 0; i < 17; ++i) s.words[i] = static_cast<uint16_t>(Word(m.data(), p + 2 * i));

  s.voiceStart = s.tableStart + s.words[0];
  if (s.voiceStart > m.size()) return "voice offset points past the end";
  if ((m.size() - s.voiceStart) % kVoiceRecord != 0) return "voice records are not 27 bytes each";
  s.voiceCount = (m.size() - s.voiceStart) / kVoiceRecord;
  if (s.voiceStart < s.tableStart + 34 + 2 || m[s.voiceStart - 2] != 0xF1 ||
      m[s.voiceStart - 1] != 0x00) {
    return "no 0xF1 0x00 right before the voice records";
  }

  // Kept from call to call: fuzzing checks every translation.
  thread_local std::vector<uint8_t> starts;
  thread_local std::vector<Jump> jumps;
  starts.assign(m.size(), 0);
  size_t expected = s.tableStart + 34;
  for (int i = 0; i < 16; ++i) {
    size_t start = s.tableStart + s.words[1 + i];
    if (start != expected) {
      return "track " + std::to_string(i) + " starts at " + std::to_string(start) +
             ", not right behind the one before (" + std::to_string(expected) + ")";
    }
    std::string problem =
        CheckTrack(View{m.data(), m.size()}, i, start, s.voiceStart - 2, starts.data(), jumps,
                   &s.tracks[i]);
    if (!problem.empty()) return problem;
    expected = s.tracks[i].end;
  }
  if (expected != s.voiceStart - 2) return "bytes between the last track and its closing pair";
  if (out) {
    s.title.assign(m.data(), titleEnd);
    s.pdxName.assign(m.data() + nameStart, nameEnd);
    *out = s;
  }
  return "";
}

}  // namespace orvela::test
