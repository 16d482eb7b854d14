// Opening, closing and the two waits of a driver session, with every pause, budget
// and retry the driver's other clients expect.
#include <windows.h>

#include "driver/driver_session.h"
#include "driver/launched_driver.h"
#include "driver/protocol.h"
#include "driver/shared_area.h"
#include "platform/platform.h"

namespace orvela {

namespace {

volatile LONG* LockWord(DriverSession* s) {
  return reinterpret_cast<volatile LONG*>(s->view + driver::kLockOffset);
}

void ReleaseView(DriverSession* s) {
  if (s->view) UnmapViewOfFile(s->view);
  if (s->mapping) CloseHandle(static_cast<HANDLE>(s->mapping));
  s->view = nullptr;
  s->mapping = nullptr;
  s->viewSize = 0;
}

bool GiveUp(DriverSession* s) {
  InterlockedExchange(&s->available, 1);
  return false;
}

// Maps the area. Only the bytes the module uses are mapped: a request reaches offset
// 888 at most, and asking for exactly that much makes the system refuse an area that
// is smaller, before anything is written into it. Such an area then counts as one
// that is missing.
bool MapArea(DriverSession* s, HANDLE mapping) {
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, driver::kMinAreaSize);
  if (!view) {
    CloseHandle(mapping);
    return false;
  }
  s->mapping = mapping;
  s->view = static_cast<uint8_t*>(view);
  s->viewSize = driver::kMinAreaSize;
  return true;
}

bool TryArea(DriverSession* s) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, driver::kAreaName);
  return mapping && MapArea(s, mapping);
}

// After a start: the area, tried every pause while the driver started runs, for at
// most kLaunchedAreaBoundMs. Once that process has ended (a second driver that found
// the first one's mutex, a program that is no driver) the area is still tried for a
// moment, as another driver may be opening it. A stop ends the wait.
bool WaitForArea(DriverSession* s, bool startedHere) {
  DWORD begin = GetTickCount();
  bool slept = false;
  for (;;) {
    if (TryArea(s)) return true;
    DWORD waited = GetTickCount() - begin;
    if (LaunchedDriverExited() && waited >= kAfterLaunchMs + kAreaRetryBudgetMs) break;
    if (waited >= static_cast<DWORD>(kLaunchedAreaBoundMs)) break;
    // The first look comes after a pause that gives a driver time to set itself up.
    if (!slept) {
      slept = true;
      if (!PauseForUnlessStopped(s, kAfterLaunchMs)) return false;
    } else if (!PauseUnlessStopped(s)) {
      return false;
    }
  }
  if (startedHere) s->launch = DriverLaunch::kNoArea;
  return false;
}

// Finds the area, starting the driver when launch allows it. At most one process is
// started, and none while a driver this process started still runs (it is opening its
// area: that is waited for instead): when the mutex is missing, or when the mutex
// exists but the area does not. Only a start with no mutex before it hands the driver
// the song through its command line (kStartedHere).
bool ReachArea(DriverSession* s, bool launch) {
  if (!launch) return TryArea(s);
  s->launch = DriverLaunch::kNone;
  s->launchError = 0;
  bool mutexBefore = DriverRunning();
  if (mutexBefore && TryArea(s)) return true;
  if (LaunchedDriverRunning()) {
    if (WaitForArea(s, false)) return true;
    // Running all the bound without getting ready: the same failure as at its start,
    // which a second attempt by the user meets again.
    if (!StopPosted(s) && LaunchedDriverRunning()) s->launch = DriverLaunch::kNoArea;
    return false;
  }
  if (!LaunchDriver(s)) {
    if (!mutexBefore) s->launch = DriverLaunch::kRefused;
    return false;
  }
  if (!mutexBefore) s->launch = DriverLaunch::kStartedHere;
  if (!WaitForArea(s, !mutexBefore)) return false;
  return true;
}

bool TakeLock(DriverSession* s) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    s->generationSeen = ReadGeneration(s);
    if (InterlockedIncrement(LockWord(s)) == 0) return true;
    // After a reset the driver has set the word anew: undoing would corrupt it.
    if (GenerationUnchanged(s)) InterlockedDecrement(LockWord(s));
    if (!PauseUnlessStopped(s)) return false;
  }
  return false;
}

bool ClaimSlot(DriverSession* s) {
  volatile SharedArea* area = AreaOf(s);
  for (int index = driver::kFirstClientSlot; index <= driver::kLastClientSlot; ++index) {
    if (area->slots[index] == 0) {
      area->slots[index] = static_cast<uint8_t>(index);
      s->slot = static_cast<int8_t>(index);
      return true;
    }
  }
  return false;
}

}  // namespace

DriverSession* InitDriverSession(DriverSession* s) {
  s->mapping = nullptr;
  s->view = nullptr;
  s->closed = 1;
  InterlockedExchange(&s->available, 1);
  s->slot = -1;
  s->viewSize = 0;
  s->messageFull = false;
  s->driverSilent = false;
  s->stopWord = nullptr;
  s->replyPauseCap = 0;
  s->launch = DriverLaunch::kNone;
  s->launchError = 0;
  s->lastExchange = DriverSession::Exchange::kNoArea;
  return s;
}

bool OpenDriverSession(DriverSession* s, bool launch) {
  if (InterlockedExchange(&s->available, 0) != 1) return false;
  if (!ReachArea(s, launch)) return GiveUp(s);
  if (!TakeLock(s)) {
    ReleaseView(s);
    return GiveUp(s);
  }
  if (!ClaimSlot(s)) {
    if (GenerationUnchanged(s)) InterlockedDecrement(LockWord(s));
    ReleaseView(s);
    return GiveUp(s);
  }
  s->messageFull = false;
  s->closed = 0;
  return true;
}

void CloseDriverSession(DriverSession* s) {
  if (s->closed) return;
  if (GenerationUnchanged(s)) {
    AreaOf(s)->slots[s->slot] = 0;
    InterlockedDecrement(LockWord(s));
  }
  ReleaseView(s);
  s->closed = 1;
  InterlockedExchange(&s->available, 1);
}

bool WaitIdle(DriverSession* s, int32_t value) {
  if (s->closed) return false;
  int budget = kIdleBudgetMs;
  while (ReadRequest(s) != value) {
    if (budget < 0) return false;
    if (!PauseUnlessStopped(s)) return false;
    budget -= kPauseMs;
  }
  s->cursor = 0;
  s->messageFull = false;
  return true;
}

bool StopPosted(const DriverSession* s) { return s->stopWord && *s->stopWord != 0; }

bool PauseUnlessStopped(const DriverSession* s) {
  if (StopPosted(s)) return false;
  SleepMs(kPauseMs);
  return !StopPosted(s);
}

bool PauseForUnlessStopped(const DriverSession* s, unsigned ms) {
  for (unsigned t = 0; t < ms; t += kPauseMs) {
    if (!PauseUnlessStopped(s)) return false;
  }
  return true;
}

// The driver owns its mutex for as long as it runs.
bool DriverRunning() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, driver::kMutexName);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

ReplyWait WaitReply(DriverSession* s, int32_t value, int pauses) {
  if (s->closed) return ReplyWait::kGone;
  for (int paused = 0; ReadRequest(s) != value; ++paused) {
    if (paused >= pauses) return ReplyWait::kOverdue;
    // A request just handed over gets a few pauses even after a stop: a driver that
    // answers at once is not left with a withdrawn request (a song skipped through
    // quickly still reaches it, and is halted as usual).
    if (paused >= kStopGracePauses && StopPosted(s)) return ReplyWait::kStopped;
    SleepMs(kPauseMs);
    if (!GenerationUnchanged(s)) return ReplyWait::kGone;
    if (!DriverRunning()) return ReplyWait::kGone;
  }
  s->cursor = 0;
  return ReplyWait::kAnswered;
}

}  // namespace orvela
