/*
 * Holds the state that the host's entries and the playback thread share. Requests gather as bits
 * in PendingRequests, RequestEvent wakes the thread to take them, and Stop waits until PlayIdle is
 * free.
 */
#include "playback/playback_state.h"

namespace orvela {

volatile LONG LengthMs = 0;
volatile LONG OutputTimeMs = 0;
volatile LONG PausedFlag = 0;
volatile LONG SeekTargetMs = 0;
volatile LONG PendingRequests = 0;
TryLock PlayIdle;
TryLock StopLock;
HANDLE RequestEvent = nullptr;
HANDLE ThreadDoneEvent = nullptr;
HANDLE LastPlaybackThread = nullptr;
const int kThreadPriorities[7] = {
    THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL,
    THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
    THREAD_PRIORITY_TIME_CRITICAL};

namespace {
// Nulling the handle lets a second call pass, and PostRequest and Stop test for null before using
// an event.
void CloseEvent(HANDLE* event) {
  if (*event) {
    CloseHandle(*event);
    *event = nullptr;
  }
}
}  // namespace

void CloseEvents() {
  CloseEvent(&RequestEvent);
  CloseEvent(&ThreadDoneEvent);
}

void ResetPlayback() {
  CloseEvents();
  if (LastPlaybackThread) {
    CloseHandle(LastPlaybackThread);
    LastPlaybackThread = nullptr;
  }
  LengthMs = 0;
  OutputTimeMs = 0;
  PausedFlag = 0;
  SeekTargetMs = 0;
  PendingRequests = 0;
  PlayIdle.Release();
  StopLock.Release();
}

}  // namespace orvela
