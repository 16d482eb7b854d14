// Module-wide state of playback, shared by the host's entries and the playback thread.
#pragma once
#include <windows.h>

#include "driver/driver_player.h"
#include "platform/try_lock.h"
#include "settings/configuration.h"

namespace orvela {

constexpr LONG kStopRequest = 2;
constexpr LONG kPauseRequest = 4;
constexpr LONG kResumeRequest = 8;
constexpr LONG kSeekRequest = 16;

constexpr DWORD kPassWaitMs = 10;

extern volatile LONG LengthMs;
extern volatile LONG OutputTimeMs;
extern volatile LONG PausedFlag;
extern volatile LONG SeekTargetMs;
extern volatile LONG PendingRequests;
// Set by Stop while a playback is under way, cleared when the next one begins: every
// wait of the playback thread on the driver ends early once it is set.
extern volatile LONG StopWord;
// Set by Quit, cleared by Init: ends what a stopped playback still waits for.
extern volatile LONG QuitWord;
// The state the host asked for last, 1 paused, 0 playing: Pause and UnPause write it
// before they post their bit, so the thread carries out the last one asked.
extern volatile LONG PauseWanted;
// The INI file the settings came from, for a problem the playback thread reports;
// written by Play before it starts the thread.
extern char ProblemIniPath[kPathSize];
extern TryLock PlayIdle;
extern TryLock StopLock;
extern HANDLE RequestEvent;     // automatic reset; wakes the playback thread
extern HANDLE ThreadDoneEvent;  // manual reset; signalled whenever no playback thread runs
// The newest playback thread. It lets go of PlayIdle a few instructions before it has
// left this library's code; Quit waits on the handle so that the host never unloads
// the library under it.
extern HANDLE LastPlaybackThread;
// Playback threads before the newest that may still run: a stopped playback stays to
// halt a busy driver once it has answered. Quit waits for them too.
constexpr int kEarlierThreadSlots = 4;
extern HANDLE EarlierPlaybackThreads[kEarlierThreadSlots];
// Keeps the handle of a thread that is no longer the newest; closes those that ended.
void KeepEarlierThread(HANDLE thread);
// Waits, within boundMs in all, for every playback thread to end, and closes them.
void WaitForPlaybackThreads(DWORD boundMs);
extern const int kThreadPriorities[7];

void PostRequest(LONG bit);
void PlaybackThread(DriverPlayer* player);
DriverPlayer* CreatePlayer(const Configuration& configuration, const char* path);

// Closes RequestEvent, then ThreadDoneEvent, each that exists, and leaves both null.
void CloseEvents();
// Everything of this file back to its state before Init: no events, no thread handle,
// nothing pending, both locks free, every number 0. For tests between their cases,
// with no playback thread running; the module itself starts once per load.
void ResetPlayback();

}  // namespace orvela
