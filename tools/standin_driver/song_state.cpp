/*
 * Simulates playback without a timer: the position is worked out on request from a marked position
 * and the tick at which it was marked. Changes of state set a new mark where the position has to
 * be fixed or restarted. Nothing ends by itself, so AdvanceSong has to be called regularly for a
 * playing song to reach Ended.
 */
#include "song_state.h"

namespace orvela::standin {
namespace {

void Mark(SongState* song, int64_t position, uint32_t now) {
  song->markPosition = position;
  song->markTick = now;
}

}  // namespace

int64_t SongPosition(const SongState& song, uint32_t now) {
  if (song.state != PlayState::Playing) return song.markPosition;
  // The unsigned 32-bit difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
  // 32 ms.
  int64_t position = song.markPosition + static_cast<uint32_t>(now - song.markTick);
  return position < song.durationMs ? position : song.durationMs;
}

bool StartSong(SongState* song, bool readable, int64_t durationMs, uint32_t now) {
  song->loaded = readable;
  song->durationMs = durationMs;
  Mark(song, 0, now);
  song->state = readable && durationMs > 0 ? PlayState::Playing : PlayState::Ended;
  return song->state == PlayState::Ended;
}

void PauseSong(SongState* song, uint32_t now) {
  if (song->state != PlayState::Playing) return;
  // Mark before changing the state: once the song is not Playing, SongPosition returns the old
  // mark and the time played since would be lost.
  Mark(song, SongPosition(*song, now), now);
  song->state = PlayState::Paused;
}

void PlaySong(SongState* song, uint32_t now) {
  if (song->state == PlayState::Paused) {
    // Same position, new tick; otherwise the time spent paused would count as played.
    Mark(song, song->markPosition, now);
    song->state = PlayState::Playing;
  } else if ((song->state == PlayState::Stopped || song->state == PlayState::Ended) &&
             song->loaded && song->durationMs > 0) {
    Mark(song, 0, now);
    song->state = PlayState::Playing;
  }
}

void StopSong(SongState* song, uint32_t now) {
  if (song->state == PlayState::Playing || song->state == PlayState::Paused) {
    Mark(song, SongPosition(*song, now), now);
  }
  song->state = PlayState::Stopped;
}

bool SeekSong(SongState* song, int64_t targetMs, uint32_t now) {
  if (song->state != PlayState::Playing && song->state != PlayState::Paused) return false;
  if (targetMs < 0) targetMs = 0;
  if (targetMs >= song->durationMs) {
    Mark(song, song->durationMs, now);
    song->state = PlayState::Ended;
    return true;
  }
  // The state is untouched, so a paused song stays paused at its new position.
  Mark(song, targetMs, now);
  return false;
}

bool AdvanceSong(SongState* song, uint32_t now) {
  if (song->state != PlayState::Playing) return false;
  if (SongPosition(*song, now) < song->durationMs) return false;
  // Leaving Playing here makes the answer true only once for each run to the end.
  Mark(song, song->durationMs, now);
  song->state = PlayState::Ended;
  return true;
}

int32_t ReportedState(const SongState& song) {
  switch (song.state) {
    case PlayState::Paused:
      return 0;
    case PlayState::Playing:
      return 1;
    default:
      return 2;
  }
}

}  // namespace orvela::standin
