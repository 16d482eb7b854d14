// Start-up, shut-down and the request entries of the host.
#include "driver/driver_player.h"
#include "driver/exchange.h"
#include "driver/launched_driver.h"
#include "nsf/host_hooks.h"
#include "playback/driver_problem.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "prepare/scratch.h"

namespace orvela {

namespace {
constexpr DWORD kThreadExitWaitMs = 2000;
}  // namespace

void Init() {
  QuitWord = 0;
  RequestEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ThreadDoneEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  PriorityIndex = 3;
}

void Quit() {
  // A playback thread still running would use the events closed below, and its code
  // goes with the library once the host unloads it. The host stops first; this makes
  // sure of it (with nothing playing it returns at once).
  Stop();
  // What stopped playbacks still wait for (a busy driver's answer) ends now, and a
  // box a playback thread still shows is closed: both run this library's code. Stop
  // returns once PlayIdle is free; each thread still signals ThreadDoneEvent and
  // returns through this library after that. A thread that can't finish within the
  // bound is past all its work here already.
  InterlockedExchange(&QuitWord, 1);
  CloseDriverProblems();
  WaitForPlaybackThreads(kThreadExitWaitMs);
  // A window procedure of this library must not stay on a host window once the host
  // may unload it: the next message to that window would run code that is gone.
  RemoveHooks();
  // Only a module that has spoken to the driver (or started it) asks it to end: a
  // second host that never played must not end the music of the first. A driver this
  // module started that does not take the request (it is busy or hung) is ended, so
  // that it cannot outlive the host; one started by someone else is left alone.
  if (DriverContacted()) {
    bool answered = ShutdownDriver(nullptr);
    if (!answered) EndLaunchedDriver();
  }
  ForgetLaunchedDriver();
  ForgetOwedReply();
  DeleteAllScratch();
  CloseEvents();
}

void PostRequest(LONG bit) {
  if (!RequestEvent) return;
  InterlockedOr(&PendingRequests, bit);
  SetEvent(RequestEvent);
}

void Pause() {
  InterlockedExchange(&PauseWanted, 1);
  PostRequest(kPauseRequest);
}

void UnPause() {
  InterlockedExchange(&PauseWanted, 0);
  PostRequest(kResumeRequest);
}
int IsPaused() { return PausedFlag; }

void Stop() {
  if (!StopLock.Take()) return;
  // Posted again every pass: a Play still preparing its file discards what came before.
  while (!PlayIdle.IsFree()) {
    // The word ends the driver waits at once; the bit wakes the thread between them.
    InterlockedExchange(&StopWord, 1);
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
