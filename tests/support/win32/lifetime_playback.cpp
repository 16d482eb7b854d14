/*
 * Drives songs through the loaded module and watches the host's counters to learn what became of
 * them. Each play step notes the counters, calls Play, marks the host as playing and pumps
 * messages until a counter rises. The guard and sweep objects clean up on scope exit.
 */
#include "support/win32/lifetime_playback.h"

#include "support/win32/lifetime_host.h"
#include "support/win32/standin_driver_control.h"

namespace orvela::test {

namespace {

// Play, then pump until the first pass called SetInfo or, when endCounts, the song's
// end notice came.
bool PlayUntilSeen(const std::string& path, unsigned timeoutMs, bool endCounts) {
  // The counters are read before Play, since the playback thread may report before Play returns; a
  // later reading could miss that call.
  InputModule* module = LifetimeModule();
  if (!module) return false;
  long setInfo = SetInfoCalls();
  long ends = EndNotices();
  if (module->Play(path.c_str()) != 0) return false;
  SetLifetimeHostState(1);
  return PumpLifetimeHostUntil(
      [&] { return SetInfoCalls() > setInfo || (endCounts && EndNotices() > ends); }, timeoutMs);
}

}  // namespace

bool PlayUntilPlaying(const std::string& path, unsigned timeoutMs) {
  return PlayUntilSeen(path, timeoutMs, false);
}

bool PlayUntilPlayingOrEnded(const std::string& path, unsigned timeoutMs) {
  return PlayUntilSeen(path, timeoutMs, true);
}

int PlayToNaturalEnd(const std::string& path, unsigned timeoutMs) {
  InputModule* module = LifetimeModule();
  if (!module) return -1;
  long ends = EndNotices();
  if (module->Play(path.c_str()) != 0) return -1;
  SetLifetimeHostState(1);
  bool ended = PumpLifetimeHostUntil([&] { return EndNotices() > ends; }, timeoutMs);
  StopPlayback();
  // The notice is posted before the playback lets go, so after Stop it is queued.
  PumpLifetimeHost(0);
  // With 3 notices before and 5 now the answer is 2, so a duplicate notice shows. One that arrives
  // only during Stop still gives -1.
  return ended ? static_cast<int>(EndNotices() - ends) : -1;
}

void StopPlayback() {
  if (InputModule* module = LifetimeModule()) module->Stop();
  SetLifetimeHostState(0);
}

// Each step runs only if the one before returned in time, so the library is never freed while a
// Stop or Quit may still be executing in it.
ModuleUnloadGuard::~ModuleUnloadGuard() {
  constexpr unsigned kBoundMs = 60000;
  if (!LifetimeModule()) return;
  if (CallWithinBound(&StopPlayback, kBoundMs) && CallWithinBound(&QuitLifetimeModule, kBoundMs)) {
    FreeLifetimeModule();
  }
}

DriverSweep::DriverSweep() { StopStandinDriversByWindow(); }
DriverSweep::~DriverSweep() { StopStandinDriversByWindow(); }

}  // namespace orvela::test
