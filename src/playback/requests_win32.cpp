// Start-up, shut-down and the request entries of the host.
#include "driver/driver_player.h"
#include "nsf/nsf.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "prepare/scratch.h"

namespace orvela {

namespace {
void CloseEvent(HANDLE* event) {
  if (*event) {
    CloseHandle(*event);
    *event = nullptr;
  }
}
}  // namespace

void Init() {
  RequestEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ThreadDoneEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  PriorityIndex = 3;
}

void Quit() {
  // A window procedure of this library must not stay on a host window once the host
  // may unload it: the next message to that window would run code that is gone.
  RemoveHooks();
  ShutdownDriver(nullptr);
  DeleteAllScratch();
  CloseEvent(&RequestEvent);
  CloseEvent(&ThreadDoneEvent);
}

void PostRequest(LONG bit) {
  if (!RequestEvent) return;
  InterlockedOr(&PendingRequests, bit);
  SetEvent(RequestEvent);
}

void Pause() { PostRequest(PauseRequest); }
void UnPause() { PostRequest(ResumeRequest); }
int IsPaused() { return PausedFlag; }

void Stop() {
  if (!StopLock.Take()) return;
  // Posted again every pass: a thread that is only starting discards what came before.
  while (!PlayIdle.IsFree()) {
    PostRequest(StopRequest);
    if (ThreadDoneEvent) {
      WaitForSingleObject(ThreadDoneEvent, kPassWaitMs);
    } else {
      Sleep(kPassWaitMs);
    }
  }
  StopLock.Release();
}

int GetLength() { return LengthMs; }
int GetOutputTime() { return OutputTimeMs; }

void SetOutputTime(int ms) {
  InterlockedExchange(&SeekTargetMs, ms);
  PostRequest(SeekRequest);
}

}  // namespace orvela
