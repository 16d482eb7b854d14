/*
 * Puts CountingProcedure in front of the main window's procedure for part of the run and later
 * restores the one it found. Subclasser carries the state from one call to the next: not yet on,
 * installed, then done, with no way back. The count of started playbacks drives both changes, and
 * closing takes off what is still on.
 */
#include <windows.h>

#include "host_module.h"
#include "host_output.h"
#include "host_state.h"
#include "host_windows.h"
#include "second_subclasser.h"

namespace orvela::standin {
namespace {

struct SecondSubclasser {
  bool installed = false;
  bool done = false;  // on and off again: it comes once per run
  WNDPROC previous = nullptr;
  long long seen = 0;
};

SecondSubclasser Subclasser;  // touched on the window thread only

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++Subclasser.seen;
  if (message == WM_COMMAND) {
    PrintEvent(EventLine("subclasser").Word("saw", "command").Int("id", LOWORD(wParam)));
  }
  // A window procedure obtained from SetWindowLongPtrA may be a handle and not a plain address, so
  // it has to be called through CallWindowProcA.
  return CallWindowProcA(Subclasser.previous, window, message, wParam, lParam);
}

// Other threads use the counters too, so the value is copied out under the lock.
long long StartedSoFar() {
  StandinHost& host = Host();
  std::lock_guard<std::mutex> hold(host.eventLock);
  return host.counts.started;
}

void TakeOff(HWND main) {
  // It puts back what it found, as every subclasser does: whatever that was.
  SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclasser.previous));
  Subclasser.installed = false;
  Subclasser.done = true;
  PrintEvent(EventLine("subclasser").Word("removed", "yes").Int("seen", Subclasser.seen));
}

}  // namespace

void UpdateSecondSubclasser() {
  const HostOptions& options = Host().options;
  if (options.subclasserAfter <= 0 || Subclasser.done) return;
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (!main) return;
  long long started = StartedSoFar();
  if (!Subclasser.installed && started >= options.subclasserAfter) {
    // The call returns the procedure it replaced, or null on failure, in which case installed
    // stays false and the next message tries again.
    Subclasser.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure)));
    Subclasser.installed = Subclasser.previous != nullptr;
    PrintEvent(EventLine("subclasser").Word("installed", Subclasser.installed ? "yes" : "no"));
  } else if (Subclasser.installed && options.subclasserUntil > 0 &&
             started >= options.subclasserUntil) {
    TakeOff(main);
  }
}

void RemoveSecondSubclasserAtClose() {
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (!Subclasser.installed || !main) return;
  // The module goes before TakeOff, so the procedure put back is one recorded while it was still
  // loaded. If UNTIL is a number the run never reached, the module is left loaded here.
  if (Host().options.subclasserUntil == 0) UnloadModule();
  TakeOff(main);
  SendMessageA(main, WM_USER, 0, kIsPlayingQuery);
}

}  // namespace orvela::standin
