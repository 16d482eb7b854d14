// One walk through an MDX song as the X68000's sequencer steps it, to time the song.
// The walk keeps its own copy of the song's bytes (repeats count down in them), each
// track's place and counter, and what the tracks share: Timer B, the sync flags, the
// sets of playing and looping tracks, the loop count and the fade. Positions are
// offsets into the whole file, header included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/mdx_file.h"

namespace orvela {

constexpr int kMdxFirstTracks = 9;  // tracks 0 to 8 play from the start
constexpr uint16_t kMdxFirstTrackBits = 0x01FF;
constexpr uint16_t kMdxJoiningTrackBits = 0xFE00;  // tracks 9 to 15, joined by E8
constexpr uint8_t kMdxStartTimerB = 200;
// The step of a track that reads at no step yet known: one held by EE, or a late track
// that has not joined.
constexpr uint64_t kMdxNoStep = UINT64_MAX;

struct MdxTrack {
  size_t position = 0;  // of the next command
  // A late track's counter until it joins: it does not move before. Every track reads
  // at its first step.
  uint32_t heldCounter = 1;
  // Reading ahead, the track stays inside its own bytes: from its start up to the next
  // track's start. Tracks that start at one place share their bytes and may not change
  // them (repeat counters).
  size_t regionStart = 0;
  size_t regionEnd = SIZE_MAX;
  bool regionShared = false;
  // Commands of the read at readsAt already taken ahead, up to one that another track
  // could see, which stands at position.
  uint64_t takenInRead = 0;
};

struct MdxFade {
  bool running = false;
  bool counterSet = false;
  int speed = 0;
  int counter = 0;
  int level = 0;
};

// The bounds within which a walk must end or give the song up. A read that takes more
// commands than commandsPerRead has no rest or note in its way (a repeat or loop around
// nothing); the whole walk is bounded by commandsInAll whatever the song holds; and a
// song that neither ends nor reaches its loop count within songUnits of song time
// (30 minutes in units of 256 microseconds) gets no length. Songs are always timed
// within kMdxWalkLimits; smaller ones let a fuzzer reach each bound in microseconds.
struct MdxWalkLimits {
  uint64_t commandsPerRead = 100000;
  uint64_t commandsInAll = 5000000;
  uint64_t songUnits = 7031250;
};
constexpr MdxWalkLimits kMdxWalkLimits{};

// A repeat's pass watched while reading ahead, kept so that the repeat is counted
// instead of read when a track comes to it again (on the song's next loop, say): its
// body's bytes (kept aside too, to be compared), the steps and commands of one pass,
// those of the last pass up to its escape, and the commands of the read in progress
// at the end of either.
struct MdxKnownPass {
  size_t start = SIZE_MAX;  // of the body, behind F6 n 00; SIZE_MAX: none
  size_t end = 0;           // behind the F5
  size_t keptAt = 0;        // of the body's bytes in MdxWalk::keptBytes
  uint64_t steps = 0;
  uint64_t commands = 0;
  uint64_t endInRead = 0;
  bool escapes = false;
  uint64_t escapeSteps = 0;
  uint64_t escapeCommands = 0;
  uint64_t escapeInRead = 0;
};
constexpr int kMdxKnownPasses = 128;
constexpr size_t kMdxKeptBytes = 16384;

// Counters are kept as the step in which each one reaches 0: a counter of c at the
// start of step s is the step s + c - 1. So steps in which no track reads cost nothing,
// and the next step to take is the smallest of them.
struct MdxWalk {
  std::vector<uint8_t> song;
  int trackCount = kMdxFirstTracks;  // 9 or 16
  MdxTrack tracks[kMdxTrackCount];
  uint64_t readsAt[kMdxTrackCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, kMdxNoStep, kMdxNoStep,
                                      kMdxNoStep, kMdxNoStep, kMdxNoStep, kMdxNoStep, kMdxNoStep};
  uint16_t waiting = 0;  // held by EE until their flag is set
  uint16_t flags = 0;    // set by EF, taken by EE
  uint16_t ended = 0;
  bool joined = false;   // tracks 9 to 15 are stepped too
  uint16_t playing = kMdxFirstTrackBits;
  uint16_t looping = kMdxFirstTrackBits;  // tracks yet to reach their loop jump
  int loopCount = 0;
  uint8_t timerB = kMdxStartTimerB;
  MdxFade fade;
  uint64_t step = 1;  // the step being taken, from 1
  int turn = 0;       // the track whose turn it is in that step
  uint16_t readingNow = 0;  // tracks whose counter runs out in that step
  uint64_t commands = 0;  // read so far, in all (reading ahead: ahead of the step too)
  MdxWalkLimits limits = kMdxWalkLimits;
  // Tracks read ahead of the step on their own through what no other track can see
  // (sound commands, rests, notes, their own repeats), up to kMdxReadAheadSteps; what
  // others can see waits for its step. Anything that would let reading ahead differ
  // from stepping (a track leaving its own bytes, writing shared ones, a counter set
  // for a track that reads ahead) gives the walk up, to be walked again without.
  bool readAhead = false;
  MdxKnownPass knownPasses[kMdxKnownPasses];
  std::vector<uint8_t> keptBytes;
};

// How far ahead of the step a track reads: far enough that most steps need no turn,
// near enough that little is read past the step in which the song ends (repeats that
// are counted, not read, may end further on: they cost nothing to count). 255 took a
// turn per track every few phrases; 4095 read a tenth of a loop too many.
constexpr uint64_t kMdxReadAheadSteps = 1023;

// One read of track t: commands up to a rest or a note, a wait, or the track's end.
// False when the walk cannot go on: a read or a jump outside the song, too many
// commands in this read or in all (walk.limits), an E7 04 that names no track or no command it
// may carry.
bool ReadTrack(MdxWalk& walk, int t);

// Reading ahead: track t reads on by itself from its place (position, with takenInRead
// commands of the read at readsAt[t] already taken), up to kMdxReadAheadSteps past the
// walk's step or a command that waits for its step. False when the walk must give up.
bool ReadAhead(MdxWalk& walk, int t);

// Takes track t out of both sets and gives it the rest of an ended track, which it
// keeps taking forever.
void EndTrack(MdxWalk& walk, int t);

enum class MdxWalkEnd { SongEnded, LoopsReached, GaveUp };

struct MdxWalkResult {
  MdxWalkEnd end = MdxWalkEnd::GaveUp;
  uint64_t units = 0;  // time of the end or of the loop count: steps of 256 - B units
};

// Steps the song from its start until it ends, reaches its loops-th loop count, or the
// walk gives up (a read that fails, every track held with no flag to free it, or more
// song time than walk.limits allows).
MdxWalkResult RunMdxWalk(MdxWalk& walk, int loops);

// Each track's own bytes (MdxTrack's region) from the tracks' starting places.
void MarkTrackRegions(MdxWalk& walk);

}  // namespace orvela
