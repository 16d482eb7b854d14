#include "playback/playback_state.h"

namespace orvela {

volatile LONG LengthMs = 0;
volatile LONG OutputTimeMs = 0;
volatile LONG PausedFlag = 0;
volatile LONG SeekTargetMs = 0;
volatile LONG PendingRequests = 0;
volatile LONG StopWord = 0;
volatile LONG QuitWord = 0;
volatile LONG PauseWanted = 0;
char ProblemIniPath[kPathSize] = "";
TryLock PlayIdle;
TryLock StopLock;
HANDLE RequestEvent = nullptr;
HANDLE ThreadDoneEvent = nullptr;
HANDLE LastPlaybackThread = nullptr;
HANDLE EarlierPlaybackThreads[kEarlierThreadSlots] = {};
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

void KeepEarlierThread(HANDLE thread) {
  for (HANDLE& slot : EarlierPlaybackThreads) {
    if (slot && WaitForSingleObject(slot, 0) == WAIT_OBJECT_0) {
      CloseHandle(slot);
      slot = nullptr;
    }
  }
  for (HANDLE& slot : EarlierPlaybackThreads) {
    if (!slot) {
      slot = thread;
      return;
    }
  }
  // More stopped playbacks still waiting than slots: each waits only until a newer
  // one takes its reply over, so the oldest is about to end anyway.
  CloseHandle(EarlierPlaybackThreads[0]);
  EarlierPlaybackThreads[0] = thread;
}

void WaitForPlaybackThreads(DWORD boundMs) {
  DWORD begin = GetTickCount();
  auto wait = [&](HANDLE* thread) {
    if (!*thread) return;
    DWORD spent = GetTickCount() - begin;
    WaitForSingleObject(*thread, spent < boundMs ? boundMs - spent : 0);
    CloseHandle(*thread);
    *thread = nullptr;
  };
  for (HANDLE& slot : EarlierPlaybackThreads) wait(&slot);
  wait(&LastPlaybackThread);
}

void CloseEvents() {
  CloseEvent(&RequestEvent);
  CloseEvent(&ThreadDoneEvent);
}

void ResetPlayback() {
  CloseEvents();
  WaitForPlaybackThreads(0);
  StopWord = 0;
  QuitWord = 0;
  PauseWanted = 0;
  LengthMs = 0;
  OutputTimeMs = 0;
  PausedFlag = 0;
  SeekTargetMs = 0;
  PendingRequests = 0;
  PlayIdle.Release();
  StopLock.Release();
}

}  // namespace orvela
