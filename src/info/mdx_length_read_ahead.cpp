// Tracks reading ahead of the walk's step: through rests, notes, sound commands and
// their own repeats in one run, with repeats counted instead of read where every pass
// is the same, up to what another track could see.
#include <cstdint>
#include <cstring>

#include "formats/mdx_commands.h"
#include "info/mdx_length_bytes.h"
#include "info/mdx_walk.h"

namespace orvela {

using namespace mdx_walk;

namespace {

// A repeat's pass as a track reading ahead takes it: from the start of the repeat's
// body to its F5. When the body holds nothing but rests, notes, sound commands and
// escapes that are not taken, it changes no byte and runs straight through, so every
// pass takes the same steps and commands, but the last, which an escape to behind the
// F5 cuts short at the same place each time: after one pass has been watched, the
// others are counted instead of read.
struct RepeatPass {
  bool open = false;
  size_t start = 0;  // of the body, behind F6 n 00
  uint64_t step = 0;
  uint64_t total = 0;
  // The first escape on the repeat's own counter: where it leads, and the steps,
  // commands (itself included) and commands of the read in progress up to it.
  bool escapes = false;
  int64_t escapeTo = 0;
  uint64_t escapeSteps = 0;
  uint64_t escapeCommands = 0;
  uint64_t escapeInRead = 0;
  // Every escape in the body leads to one F5's word: to be kept, the pass's escapes
  // must all be this repeat's own, so that nothing outside its body decides them.
  bool anyEscape = false;
  bool mixedEscapes = false;
  int64_t escapeWord = 0;

  void Begin(size_t bodyStart, uint64_t atStep, uint64_t atTotal) {
    open = true;
    start = bodyStart;
    step = atStep;
    total = atTotal;
    escapes = false;
    anyEscape = false;
    mixedEscapes = false;
  }
  void Escape(int64_t word, bool own, uint64_t atStep, uint64_t atTotal, uint64_t inRead) {
    if (anyEscape && word != escapeWord) mixedEscapes = true;
    if (!anyEscape) {
      anyEscape = true;
      escapeWord = word;
    }
    if (!own || escapes) return;
    escapes = true;
    escapeTo = word + 2;
    escapeSteps = atStep - step;
    escapeCommands = atTotal - total;
    escapeInRead = inRead;
  }
};

MdxKnownPass& KnownPassAt(MdxWalk& walk, size_t start) {
  return walk.knownPasses[(start ^ (start >> 5)) % kMdxKnownPasses];
}

// Keeps a pass just watched, ending behind its F5 at endAt with inRead commands in the
// read in progress, when nothing outside its body decides it.
void KeepPass(MdxWalk& walk, const RepeatPass& pass, size_t endAt, uint64_t steps,
              uint64_t commands, uint64_t inRead) {
  if (pass.mixedEscapes) return;
  if (pass.anyEscape && (pass.escapeWord + 2 != static_cast<int64_t>(endAt) || pass.escapeSteps == 0)) return;
  const size_t length = endAt - pass.start;
  if (length > kMdxKeptBytes - walk.keptBytes.size()) return;
  MdxKnownPass& known = KnownPassAt(walk, pass.start);
  known.start = pass.start;
  known.end = endAt;
  known.keptAt = walk.keptBytes.size();
  walk.keptBytes.insert(walk.keptBytes.end(), walk.song.begin() + static_cast<std::ptrdiff_t>(pass.start),
                        walk.song.begin() + static_cast<std::ptrdiff_t>(endAt));
  known.steps = steps;
  known.commands = commands;
  known.endInRead = inRead;
  known.escapes = pass.escapes;
  known.escapeSteps = pass.escapeSteps;
  known.escapeCommands = pass.escapeCommands;
  known.escapeInRead = pass.escapeInRead;
}

// At F6, with the counter just set and the cursor at the body's start: the whole repeat
// counted from a pass kept before, when its body is still as it was, however far past
// the horizon that takes the track (the read's end looks at the horizon). *inRead: the
// commands of the read in progress, F6 included, and after it.
bool CountKnownRepeat(MdxWalk& walk, SongCursor& cursor, uint64_t perRead, uint64_t* step,
                      uint64_t* total, uint64_t* inRead) {
  const MdxKnownPass& known = KnownPassAt(walk, cursor.at);
  if (known.start != cursor.at || known.end > cursor.size) return false;
  uint8_t* counter = cursor.WritableByteAt(static_cast<int64_t>(cursor.at) - 1);
  // The reads across the passes' borders are within the limit of one read.
  if (!counter || *inRead + known.commands + 1 > perRead) return false;
  const uint64_t passes = *counter == 0 ? 256 : *counter;
  const uint64_t full = known.escapes ? passes - 1 : passes;
  const uint64_t steps = full * known.steps + (known.escapes ? known.escapeSteps : 0);
  if (std::memcmp(walk.keptBytes.data() + known.keptAt, walk.song.data() + known.start,
                  known.end - known.start) != 0) {
    return false;
  }
  *step += steps;
  *total += full * known.commands + (known.escapes ? known.escapeCommands : 0);
  *inRead = known.escapes ? known.escapeInRead : known.endInRead;
  *counter = known.escapes ? 1 : 0;
  cursor.at = known.end;
  return true;
}

// At the repeat's F5 (its command byte at endAt - 3, the counter just counted down and
// the cursor back at the body's start): the passes that are the same as the one watched
// are counted, all that are left however far past the horizon they take the track, and
// the counter counted down by as many; when they reach the last pass and its escape
// leads behind this F5, that pass is counted too, up to its escape. The read in progress
// ends the same way in each pass, so its commands stay as they are, or become those up
// to the escape (*inRead).
void SkipPasses(MdxWalk& walk, RepeatPass& pass, SongCursor& cursor, size_t endAt,
                uint64_t perRead, uint64_t* step, uint64_t totalNow, uint64_t* total,
                uint64_t* inRead) {
  pass.open = false;
  const uint64_t steps = *step - pass.step;
  const uint64_t commands = totalNow - pass.total;
  uint8_t* counter = cursor.WritableByteAt(static_cast<int64_t>(pass.start) - 1);
  // A pass with no rest or note makes one read of every pass; one of many commands, a
  // read across two passes that could pass the limit of one read.
  if (!counter || steps == 0 || commands >= perRead) return;
  KeepPass(walk, pass, endAt, steps, commands, *inRead);
  uint64_t same = pass.escapes ? *counter - 1u : *counter;
  // The last pass, up to its escape, with a rest or a note before the escape so that
  // the read in progress there is the one watched.
  if (pass.escapes && pass.escapeTo == static_cast<int64_t>(endAt) && pass.escapeSteps != 0) {
    *counter = 1;
    *step += same * steps + pass.escapeSteps;
    *total += same * commands + pass.escapeCommands;
    *inRead = pass.escapeInRead;
    cursor.at = endAt;
    return;
  }
  if (same == 0) return;
  *counter = static_cast<uint8_t>(*counter - same);
  *step += same * steps;
  *total += same * commands;
  if (*counter == 0) cursor.at = endAt;
}

}  // namespace

bool ReadAhead(MdxWalk& walk, int t) {
  MdxTrack& track = walk.tracks[t];
  SongCursor cursor = CursorOf(walk, track);
  const uint8_t* const song = cursor.song;
  const size_t end = cursor.size;
  const uint64_t perRead = walk.limits.commandsPerRead;
  const uint64_t inAll = walk.limits.commandsInAll;
  const uint64_t until = walk.step + kMdxReadAheadSteps;
  uint64_t step = walk.readsAt[t];
  uint64_t inRead = track.takenInRead;  // commands of the read in progress
  uint64_t total = walk.commands + inRead;
  size_t at = cursor.at;
  RepeatPass pass;
  // Where reads begin and end matters to no other track here, so rests, notes and
  // sound commands are taken alike, in one run without a branch on which they are.
  // Steps grow only as a read ends, so the horizon is looked at between reads.
  while (step <= until) {
    if (at >= end) return false;
    const uint8_t command = song[at];
    uint64_t count = inRead + 1;
    if (count > perRead || total >= inAll) return false;
    const uint8_t length = kPlainLengths.bytes[command];
    if (length != 0) {
      if (end - at < length) return false;
      // A rest's length is its own byte, a note's its last one. All ones for a rest
      // or a note, which end the read, and 0 for a sound command: a mask, since which
      // of them comes next cannot be guessed.
      const uint64_t ends = uint64_t{((uint32_t{command} + 0x20) >> 8) ^ 1u} * ~uint64_t{0};
      const uint64_t last = song[at + length - 1];
      step += (last + 1) & ends;
      inRead = count & ~ends;
      at += length;
      ++total;
      continue;
    }
    cursor.at = at + 1;
    Command done = Command::Fails;
    int64_t repeatStart = 0;
    int64_t endWord = 0;
    switch (MdxCommand(command).timing) {
      case MdxTiming::None:  // the LFOs, of two lengths
        done = Lfo(cursor);
        break;
      case MdxTiming::RepeatStart:
        done = RepeatStart(cursor);
        if (done == Command::Fails) break;
        if (CountKnownRepeat(walk, cursor, perRead, &step, &total, &count)) {
          pass.open = false;
        } else {
          pass.Begin(cursor.at, step, total + 1);
        }
        break;
      case MdxTiming::RepeatEnd:
        done = RepeatEnd(cursor, &repeatStart);
        if (done == Command::Fails) break;
        if (pass.open && repeatStart == static_cast<int64_t>(pass.start) && cursor.at == pass.start) {
          SkipPasses(walk, pass, cursor, at + 3, perRead, &step, total + 1, &total, &count);
        } else {
          pass.open = false;
        }
        // A repeat that goes round again: its next pass is watched from its start.
        if (!pass.open && cursor.at < at && repeatStart == static_cast<int64_t>(cursor.at)) {
          pass.Begin(cursor.at, step, total + 1);
        }
        break;
      case MdxTiming::RepeatEscape:
        done = RepeatEscape(cursor, &repeatStart, &endWord);
        // Taken, it leaves the pass; not taken, it looks at a counter no pass changes,
        // or at the repeat's own, which is 2 or more on every pass but the last (and
        // which it may not take for a word).
        if (cursor.at != at + 3) pass.open = false;
        if (endWord + 2 == static_cast<int64_t>(pass.start) || endWord + 1 == static_cast<int64_t>(pass.start)) {
          pass.open = false;
        }
        if (pass.open) {
          pass.Escape(endWord, repeatStart == static_cast<int64_t>(pass.start), step, total + 1, count);
        }
        break;
      default:
        // Seen by other tracks: it waits for its step, with what its read took before.
        track.position = at;
        track.takenInRead = inRead;
        walk.readsAt[t] = step;
        walk.commands = total - inRead;
        return true;
    }
    if (done == Command::Fails) return false;
    at = cursor.at;
    inRead = count;
    ++total;
  }
  // Repeats counted rather than read may have carried the commands past the limit in
  // all with no command read behind them.
  if (total > inAll) return false;
  // Mostly a rest or a note has just ended a read; behind a repeat that was counted,
  // the read in progress may run on, and its commands count toward its limit when it
  // goes on in its step.
  track.position = at;
  track.takenInRead = inRead;
  walk.readsAt[t] = step;
  walk.commands = total - inRead;
  return true;
}

void MarkTrackRegions(MdxWalk& walk) {
  for (int t = 0; t < walk.trackCount; ++t) {
    MdxTrack& track = walk.tracks[t];
    track.regionStart = track.position;
    track.regionEnd = walk.song.size();
    track.regionShared = false;
    for (int u = 0; u < walk.trackCount; ++u) {
      const size_t other = walk.tracks[u].position;
      if (u != t && other == track.position) track.regionShared = true;
      if (other > track.position && other < track.regionEnd) track.regionEnd = other;
    }
  }
}

}  // namespace orvela
