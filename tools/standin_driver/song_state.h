// The stand-in's "playing": a position that runs in real time from 0 while playing,
// stands still while paused, jumps on a seek, and ends at the song's duration.
#pragma once
#include <cstdint>

namespace orvela::standin {

enum class PlayState { Stopped, Playing, Paused, Ended };

struct SongState {
  PlayState state = PlayState::Stopped;
  bool loaded = false;        // a readable song was taken
  int64_t durationMs = 0;
  int64_t markPosition = 0;   // position at markTick
  uint32_t markTick = 0;      // tick count when the position was last fixed
};

// Times are tick counts in milliseconds; differences wrap like GetTickCount.
int64_t SongPosition(const SongState& song, uint32_t now);

// A new song: playing from 0 when it can be read, ended at once when it cannot
// (then the answer is true).
bool StartSong(SongState* song, bool readable, int64_t durationMs, uint32_t now);
void PauseSong(SongState* song, uint32_t now);
// Play: a paused song goes on; a stopped or ended one starts again from 0.
void PlaySong(SongState* song, uint32_t now);
void StopSong(SongState* song, uint32_t now);
// A target at or past the duration ends the song (the answer is then true). Stopped
// or ended songs stay so.
bool SeekSong(SongState* song, int64_t targetMs, uint32_t now);
// true when the song has just reached its duration (state becomes Ended).
bool AdvanceSong(SongState* song, uint32_t now);

// The state as StateCommand reports it: 0 paused, 1 playing, 2 stopped or ended.
int32_t ReportedState(const SongState& song);

}  // namespace orvela::standin
