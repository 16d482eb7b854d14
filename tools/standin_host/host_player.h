// What the host does with its playlist and the module, always on its window thread,
// as the real host does: play, move, pause, seek, stop, and the end of a song.
#pragma once

namespace orvela::standin {

// Asks the module for every entry's title and length (an "entry" line each).
void DescribePlaylist();
// Stops what plays, then plays the current entry.
void PlayCurrent();
// Moves by delta entries and plays. Moving on from the last entry stops and ends the
// playlist ("done"); a larger step that would overshoot stops at the last entry;
// moving back never goes before the first.
void MoveAndPlay(int delta);
void StopPlayback();
void PausePlayback();
void ResumePlayback();
void TogglePause();
void SeekPlayback(int ms);
void SelectEntry(int index);
// Message 1026: the module says the song ended by itself.
void SongEnded(unsigned wParam, long lParam);
// The answer to WM_USER with lParam 104: 1 playing, 3 paused, 0 stopped.
int PlayingAnswer();

}  // namespace orvela::standin
