/*
 * Plays the part of the player for one loaded module: a hidden window receives its messages, a
 * callback receives its SetInfo calls, and both are turned into counters. The state is one
 * process-wide record behind Host(). Posted messages are counted only while the window's thread
 * pumps, so the waiting functions here all run the message loop. The usual order is load, play,
 * pump, then Quit and free.
 */
#include <windows.h>

#include "support/win32/lifetime_host.h"

#include <cstdio>

namespace orvela::test {
namespace {

constexpr const char* kMainWindowClass = "Winamp v1.x";
constexpr UINT kEndOfPlayback = WM_USER + 2;  // 1026
constexpr WPARAM kNextEntryCommand = 40048;
constexpr LPARAM kStateQuery = 104;

using GetModuleRecord = InputModule* (*)();

// The host's state: one window, one loaded module, the counters.
struct LifetimeHostState {
  HWND window = nullptr;
  HMODULE library = nullptr;
  InputModule* module = nullptr;
  volatile LONG endMessages = 0;
  volatile LONG nextCommands = 0;
  volatile LONG setInfoCalls = 0;
  volatile LONG playState = 0;
  CRITICAL_SECTION setInfoGuard;
  char setInfoValues[64] = "";
};

// Built on first use, with the critical section ready before anyone can reach it. It is never
// deleted, so a playback thread that is still running late in the process finds it intact.
LifetimeHostState& Host() {
  static LifetimeHostState* state = [] {
    auto* s = new LifetimeHostState;
    InitializeCriticalSection(&s->setInfoGuard);
    return s;
  }();
  return *state;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LifetimeHostState& host = Host();
  if (message == kEndOfPlayback) {
    InterlockedIncrement(&host.endMessages);
    return 0;
  }
  // Only the low word holds the command number; the high word is left out of the comparison.
  if (message == WM_COMMAND && LOWORD(wParam) == kNextEntryCommand) {
    InterlockedIncrement(&host.nextCommands);
    return 0;
  }
  if (message == WM_USER) return lParam == kStateQuery ? host.playState : 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

// The module calls it from its playback thread.
void RecordSetInfo(int bitrate, int a, int b, int c) {
  LifetimeHostState& host = Host();
  EnterCriticalSection(&host.setInfoGuard);
  std::snprintf(host.setInfoValues, sizeof host.setInfoValues, "%d,%d,%d,%d", bitrate, a, b, c);
  LeaveCriticalSection(&host.setInfoGuard);
  // Counted after the text is written, so whoever sees the count rise finds the values of that
  // call or of a later one.
  InterlockedIncrement(&host.setInfoCalls);
}

DWORD WINAPI RunCall(void* parameter) {
  auto* call = static_cast<std::function<void()>*>(parameter);
  (*call)();
  // The thread frees the function object itself, after the call returns, because the waiting side
  // may have given up long before.
  delete call;
  return 0;
}

}  // namespace

void* OpenLifetimeHostWindow() {
  LifetimeHostState& host = Host();
  if (host.window) return host.window;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kMainWindowClass;
  RegisterClassA(&windowClass);
  // Top-level and never shown, as the host's own windows are found by their class.
  host.window = CreateWindowExA(0, kMainWindowClass, "lifetime host", WS_OVERLAPPEDWINDOW, 0, 0,
                                100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return host.window;
}

// Holds one module at a time: a second load is refused until FreeLifetimeModule has cleared the
// first. The window is opened here if the test has not done so, and then belongs to the calling
// thread.
bool LoadLifetimeModule(const std::string& dllPath) {
  LifetimeHostState& host = Host();
  if (host.library) return false;
  HMODULE library = LoadLibraryA(dllPath.c_str());
  if (!library) return false;
  auto get = reinterpret_cast<GetModuleRecord>(
      reinterpret_cast<void*>(GetProcAddress(library, "winampGetInModule2")));
  InputModule* record = get ? get() : nullptr;
  if (!record) {
    FreeLibrary(library);
    return false;
  }
  host.library = library;
  host.module = record;
  record->mainWindow = OpenLifetimeHostWindow();
  record->dllInstance = library;
  record->Init();
  // Set after Init, so nothing Init writes into the record can replace the recorder.
  record->SetInfo = RecordSetInfo;
  return true;
}

InputModule* LifetimeModule() { return Host().module; }

// Leaves the library loaded and the record reachable, so LifetimeModule still answers it until
// FreeLifetimeModule runs. Does nothing when no module is loaded.
void QuitLifetimeModule() {
  if (Host().module) Host().module->Quit();
}

// Unmaps the module's code, so Quit must have returned and no call into the module may be running.
// A second call finds null and does nothing.
void FreeLifetimeModule() {
  LifetimeHostState& host = Host();
  if (host.library) FreeLibrary(host.library);
  host.library = nullptr;
  host.module = nullptr;
}

void UnloadLifetimeModule() {
  QuitLifetimeModule();
  FreeLifetimeModule();
}

// The counters are not set back between playbacks; a test takes the value before a step and looks
// at the difference.
long EndOfPlaybackMessages() { return Host().endMessages; }
long NextEntryCommands() { return Host().nextCommands; }
long EndNotices() { return Host().endMessages + Host().nextCommands; }
long SetInfoCalls() { return Host().setInfoCalls; }

std::string LastSetInfoValues() {
  LifetimeHostState& host = Host();
  EnterCriticalSection(&host.setInfoGuard);
  std::string values = host.setInfoValues;
  LeaveCriticalSection(&host.setInfoGuard);
  return values;
}

void SetLifetimeHostState(int state) { InterlockedExchange(&Host().playState, state); }

// Empties the queue before it looks at the clock, so 0 ms still handles all that is queued. The
// unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
void PumpLifetimeHost(unsigned ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (GetTickCount() - start >= ms) return;
    // Sleeps until new input arrives, but at most 2 ms, so that the time limit is noticed on a
    // quiet queue too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
}

// Tests done() after each drain and before the time limit, so it is asked at least once even with
// a timeout of 0. done() runs on the calling thread.
bool PumpLifetimeHostUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpLifetimeHost(0);
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
}

// Copies only the function object: whatever it refers to must outlive the call, even past a
// timeout. A thread that cannot be created also gives false.
bool CallWithinBound(const std::function<void()>& call, unsigned timeoutMs) {
  // The thread owns its copy: after a timeout it may still be running.
  auto* owned = new std::function<void()>(call);
  HANDLE thread = CreateThread(nullptr, 0, RunCall, owned, 0, nullptr);
  if (!thread) {
    delete owned;
    return false;
  }
  DWORD start = GetTickCount();
  bool ended = false;
  for (;;) {
    // A message sent to the host window from the other thread returns only once this thread
    // handles it, so waiting without pumping could block both.
    PumpLifetimeHost(0);
    if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    if (GetTickCount() - start >= timeoutMs) break;
  }
  // Closing the handle does not end the thread; after a timeout it runs on.
  CloseHandle(thread);
  return ended;
}

}  // namespace orvela::test
