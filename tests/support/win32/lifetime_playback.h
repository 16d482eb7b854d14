// Host-side playback steps for lifetime tests, on the lifetime host of
// lifetime_host.h: every wait pumps the host's messages and is bounded.
#pragma once
#include <string>

namespace orvela::test {

constexpr unsigned kLifetimeEventBoundMs = 10000;

// Play answered 0 and the playback reached the driver: the module's first pass called
// SetInfo. false when Play refused, or no SetInfo came within timeoutMs.
bool PlayUntilPlaying(const std::string& path, unsigned timeoutMs = kLifetimeEventBoundMs);

// PlayUntilPlaying, or the song ended by itself (its end notice came) before the first
// pass saw it playing: a playback whose driver reports the song over at the first
// question never calls SetInfo, and on a busy machine a song of a fraction of a second
// can be over by then. Whether each song reached the driver is for the caller to check
// in the stand-in's log.
bool PlayUntilPlayingOrEnded(const std::string& path, unsigned timeoutMs = kLifetimeEventBoundMs);

// Play, wait for the end notice, then Stop as the player does on it. Answers how many
// end notices this playback gave (counted after Stop, with the queue drained), or -1
// when Play refused or no notice came within timeoutMs (the playback is stopped then).
int PlayToNaturalEnd(const std::string& path, unsigned timeoutMs = kLifetimeEventBoundMs);

// Stop, and the host's state back to stopped.
void StopPlayback();

// Unloads the module when it goes out of scope, unless the test has done so: a test
// that fails halfway must not leave the next one a host with a module still loaded.
// Stop and Quit are bounded; a module whose Quit does not return stays loaded, as
// its code may still be running.
class ModuleUnloadGuard {
 public:
  ModuleUnloadGuard() = default;
  ~ModuleUnloadGuard();
  ModuleUnloadGuard(const ModuleUnloadGuard&) = delete;
  ModuleUnloadGuard& operator=(const ModuleUnloadGuard&) = delete;
};

// Ends the stand-in drivers that are running when it is made and when it goes: a test
// that fails halfway must not leave a driver to answer the next test's module.
class DriverSweep {
 public:
  DriverSweep();
  ~DriverSweep();
  DriverSweep(const DriverSweep&) = delete;
  DriverSweep& operator=(const DriverSweep&) = delete;
};

}  // namespace orvela::test
