// Opening, closing and the two waits of a driver session, with every pause, budget
// and retry the driver's other clients expect.
#include <windows.h>

#include "driver/driver_session.h"
#include "driver/protocol.h"
#include "driver/shared_area.h"
#include "platform/platform.h"

namespace orvela {

namespace {

volatile LONG* LockWord(DriverSession* s) {
  return reinterpret_cast<volatile LONG*>(s->view + driver::kLockOffset);
}

// The driver owns its mutex for as long as it runs.
bool DriverMutexExists() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, driver::kMutexName);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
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

// Finds the area, starting the driver when launch allows it. At most one process is
// started: when the mutex is missing, or when the mutex exists but the area does not.
bool ReachArea(DriverSession* s, bool launch) {
  int budget = -1;
  for (;;) {
    if (budget > 0) {
      SleepMs(kPauseMs);
      budget -= kPauseMs;
    }
    if (launch && !DriverMutexExists()) {
      launch = false;
      if (LaunchDriver(s)) {
        SleepMs(kAfterLaunchMs);
        budget = kAreaRetryBudgetMs;
      }
    }
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, driver::kAreaName);
    if (!mapping && launch) {
      // The mutex exists but the area does not: a driver that is only half there.
      launch = false;
      if (!LaunchDriver(s)) return false;
      SleepMs(kAfterLaunchMs);
      budget = kAreaRetryBudgetMs;
      continue;
    }
    if (mapping && MapArea(s, mapping)) return true;
    if (budget <= 0) return false;
  }
}

bool TakeLock(DriverSession* s) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    s->generationSeen = ReadGeneration(s);
    if (InterlockedIncrement(LockWord(s)) == 0) return true;
    // After a reset the driver has set the word anew: undoing would corrupt it.
    if (GenerationUnchanged(s)) InterlockedDecrement(LockWord(s));
    SleepMs(kPauseMs);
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
    SleepMs(kPauseMs);
    budget -= kPauseMs;
  }
  s->cursor = 0;
  s->messageFull = false;
  return true;
}

ReplyWait AwaitReply(DriverSession* s, int32_t value, int pauses) {
  if (s->closed) return ReplyWait::kGone;
  for (int paused = 0; ReadRequest(s) != value; ++paused) {
    if (paused >= pauses) return ReplyWait::kOverdue;
    SleepMs(kPauseMs);
    if (!GenerationUnchanged(s)) return ReplyWait::kGone;
    if (!DriverMutexExists()) return ReplyWait::kGone;
  }
  s->cursor = 0;
  return ReplyWait::kAnswered;
}

bool WaitReply(DriverSession* s, int32_t value) {
  return AwaitReply(s, value, kReplyPauseLimit) == ReplyWait::kAnswered;
}

}  // namespace orvela
