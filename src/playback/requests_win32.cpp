// Start-up, shut-down and the request entries of the host.
#include "driver/driver_player.h"
#include "nsf/host_hooks.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "prepare/scratch.h"

namespace orvela {

namespace {
constexpr DWORD kThreadExitWaitMs = 2000;
}  // namespace

void Init() {
  RequestEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ThreadDoneEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  PriorityIndex = 3;
}

void Quit() {
  // A playback thread still running would use the events closed below, and its code
  // goes with the library once the host unloads it. The host stops first; this makes
  // sure of it (with nothing playing it returns at once).
  Stop();
  if (LastPlaybackThread) {
    // Stop returns once PlayIdle is free; the thread still signals ThreadDoneEvent and
    // returns through this library after that. A thread that can't finish within the
    // bound is past all its work here already.
    WaitForSingleObject(LastPlaybackThread, kThreadExitWaitMs);
    CloseHandle(LastPlaybackThread);
    LastPlaybackThread = nullptr;
  }
  // A window procedure of this library must not stay on a host window once the host
  // may unload it: the next message to that window would run code that is gone.
  RemoveHooks();
  ShutdownDriver(nullptr);
  DeleteAllScratch();
  CloseEvents();
}

void PostRequest(LONG bit) {
  if (!RequestEvent) return;
  InterlockedOr(&PendingRequests, bit);
  SetEvent(RequestEvent);
}

void Pause() { PostRequest(kPauseRequest); }
void UnPause() { PostRequest(kResumeRequest); }
int IsPaused() { return PausedFlag; }

void Stop() {
  if (!StopLock.Take()) return;
  // Posted again every pass: a Play still preparing its file discards what came before.
  while (!PlayIdle.IsFree()) {
    PostRequest(kStopRequest);
    if (!ThreadDoneEvent) {
      Sleep(kPassWaitMs);
    } else if (WaitForSingleObject(ThreadDoneEvent, kPassWaitMs) != WAIT_TIMEOUT &&
               !PlayIdle.IsFree()) {
      // Play is still preparing its file (no thread yet): the event is still signalled
      // from the last playback and the wait ends at once. Yield rather than spin.
      Sleep(1);
    }
  }
  StopLock.Release();
}

int GetLength() { return LengthMs; }
int GetOutputTime() { return OutputTimeMs; }

void SetOutputTime(int ms) {
  InterlockedExchange(&SeekTargetMs, ms);
  PostRequest(kSeekRequest);
}

}  // namespace orvela
