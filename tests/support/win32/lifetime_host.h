// A minimal host for lifetime tests: the main window of class "Winamp v1.x" on the
// calling thread, the real module loaded from a copy of the DLL, and counters of what
// the module told the host. One host per process, as a player has one main window;
// every function here is meant for the thread that opened the window, except the
// counters, which any thread may read.
#pragma once
#include <functional>
#include <string>

#include "hostapi/input_module.h"

namespace orvela::test {

// Registers the class and creates the hidden main window on the calling thread (once;
// later calls answer the same window).
void* OpenLifetimeHostWindow();

// LoadLibrary, winampGetInModule2, mainWindow and dllInstance filled, Init, then SetInfo
// set to the host's recorder, in the order the player does it. false when the library
// or its record cannot be had (nothing stays loaded then).
bool LoadLifetimeModule(const std::string& dllPath);
// The loaded record, or null.
InputModule* LifetimeModule();
// Quit, then FreeLibrary. QuitLifetimeModule alone may run on any thread; then
// FreeLifetimeModule finishes on the window's thread.
void QuitLifetimeModule();
void FreeLifetimeModule();
void UnloadLifetimeModule();

// What the module told the host, counted from the window's creation.
// Message 1026 reached the host's own window procedure.
long EndOfPlaybackMessages();
// WM_COMMAND 40048 (next entry) reached it: the hooks of a one-song NSF file turn the
// end of the song into this command instead of passing 1026 on.
long NextEntryCommands();
// Either of the two: the host learnt that the song ended by itself.
long EndNotices();
long SetInfoCalls();
// The values of the last SetInfo call, "bitrate,a,b,c" as text.
std::string LastSetInfoValues();

// What the window answers to WM_USER with lParam 104: 1 playing, 3 paused, 0 stopped.
void SetLifetimeHostState(int state);

// Runs the message loop for about ms milliseconds (0: only what is queued now).
void PumpLifetimeHost(unsigned ms);
// Pumps until done() holds, at most timeoutMs; answers done() at the end.
bool PumpLifetimeHostUntil(const std::function<bool()>& done, unsigned timeoutMs);

// Runs call on a thread of its own and pumps meanwhile; false when it has not
// returned within timeoutMs (the thread is then left to itself).
bool CallWithinBound(const std::function<void()>& call, unsigned timeoutMs);

}  // namespace orvela::test
