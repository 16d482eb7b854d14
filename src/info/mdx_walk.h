// One walk through an MDX song as the X68000's sequencer steps it, to time the song.
// The walk keeps its own copy of the song's bytes (repeats count down in them), each
// track's place and counter, and what the tracks share: Timer B, the sync flags, the
// sets of playing and looping tracks, the loop count and the fade. Positions are
// offsets into the whole file, header included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvela {

constexpr int kMdxTrackSlots = 16;
constexpr int kMdxFirstTracks = 9;  // tracks 0 to 8 play from the start
constexpr uint16_t kMdxFirstTrackBits = 0x01FF;
constexpr uint16_t kMdxJoiningTrackBits = 0xFE00;  // tracks 9 to 15, joined by E8
constexpr uint8_t kMdxStartTimerB = 200;

struct MdxTrack {
  size_t position = 0;   // of the next command
  uint32_t counter = 1;  // steps to the next read: every track reads at the first step
  bool waiting = false;  // held by EE until its flag is set
  bool flag = false;     // set by EF, taken by EE
  bool ended = false;
};

struct MdxFade {
  bool running = false;
  bool counterSet = false;
  int speed = 0;
  int counter = 0;
  int level = 0;
};

struct MdxWalk {
  std::vector<uint8_t> song;
  int trackCount = kMdxFirstTracks;  // 9 or 16
  MdxTrack tracks[kMdxTrackSlots];
  bool joined = false;  // tracks 9 to 15 are stepped too
  uint16_t playing = kMdxFirstTrackBits;
  uint16_t looping = kMdxFirstTrackBits;  // tracks yet to reach their loop jump
  int loopCount = 0;
  uint8_t timerB = kMdxStartTimerB;
  MdxFade fade;
  uint64_t commands = 0;  // read so far, in all
};

// One read of track t: commands up to a rest or a note, a wait, or the track's end.
// False when the walk cannot go on: a read or a jump outside the song, too many
// commands in this read or in all, an E7 04 that names no track or no command it
// may carry.
bool ReadTrack(MdxWalk& walk, int t);

// Takes track t out of both sets and gives it the rest of an ended track, which it
// keeps taking forever.
void EndTrack(MdxWalk& walk, int t);

enum class MdxWalkEnd { SongEnded, LoopsReached, GaveUp };

struct MdxWalkResult {
  MdxWalkEnd end = MdxWalkEnd::GaveUp;
  uint64_t units = 0;  // time of the end or of the loop count: steps of 256 - B units
};

// Steps the song from its start until it ends, reaches its loops-th loop count, or the
// walk gives up (a read that fails, every track held with no flag to free it, or 30
// minutes of song time).
MdxWalkResult RunMdxWalk(MdxWalk& walk, int loops);

}  // namespace orvela
