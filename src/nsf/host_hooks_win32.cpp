// Subclassing of the host's main, equaliser and playlist windows while an NSF file
// with several songs is the current file.
#include <windows.h>

#include <cstring>

#include "hostapi/host_link.h"
#include "nsf/nsf.h"
#include "platform/try_lock.h"

namespace orvela {

namespace {

struct HostWindowHook {
  HWND window;       // null while not hooked
  WNDPROC previous;  // the procedure that was in place before ours
};

// Installing and removing never overlap; a call that finds the lock busy does nothing.
TryLock HookLock;
volatile LONG HookedFlag = 0;
HostWindowHook Hooks[kHostWindowKinds];

LRESULT HookedWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the filter runs: it may remove the hooks, and a message it passes
  // still goes to the procedure that was there before ours.
  WNDPROC previous = Hooks[kind].previous;
  if (HookedFlag && !FilterHostMessage(window, message, wParam, lParam, kind)) return 0;
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HookedWindowProc(kHostMainWindow, window, message, wParam, lParam);
}
LRESULT CALLBACK EqualiserWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HookedWindowProc(kHostEqualiserWindow, window, message, wParam, lParam);
}
LRESULT CALLBACK PlaylistWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HookedWindowProc(kHostPlaylistWindow, window, message, wParam, lParam);
}

bool Hook(int kind, HWND window, WNDPROC procedure) {
  // The previous procedure is recorded before ours takes over, so a message that the
  // window's own thread dispatches in between already finds where to go.
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (!current) return false;  // gone, or not a window of this process
  Hooks[kind].previous = current;
  LONG_PTR replaced =
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  if (replaced == 0) return false;
  Hooks[kind].previous = reinterpret_cast<WNDPROC>(replaced);
  Hooks[kind].window = window;
  return true;
}

void Unhook(int kind) {
  if (!Hooks[kind].window) return;
  SetWindowLongPtrA(Hooks[kind].window, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(Hooks[kind].previous));
  Hooks[kind].window = nullptr;
}

struct WindowSearch {
  const char* className;
  DWORD thread;
  HWND found;
};

BOOL CALLBACK MatchThreadWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  if (GetWindowThreadProcessId(window, nullptr) != search->thread) return TRUE;
  char name[kPathSize];
  int n = GetClassNameA(window, name, sizeof name);
  if (n <= 0 || std::strcmp(name, search->className) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

void* FindThreadWindow(const char* className, unsigned long thread) {
  WindowSearch search = {className, static_cast<DWORD>(thread), nullptr};
  EnumWindows(&MatchThreadWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void* HookedWindow(int kind) {
  if (kind < 0 || kind >= kHostWindowKinds) return nullptr;
  return Hooks[kind].window;
}

void InstallHooks() {
  if (!HookLock.Take()) return;
  HWND main = static_cast<HWND>(HostMainWindow());
  // Without the main window hooked the others would only see half the commands.
  if (!HookedFlag && main && Hook(kHostMainWindow, main, &MainWindowHook)) {
    DWORD thread = GetWindowThreadProcessId(main, nullptr);
    if (HWND equaliser = static_cast<HWND>(FindThreadWindow("Winamp EQ", thread))) {
      Hook(kHostEqualiserWindow, equaliser, &EqualiserWindowHook);
    }
    if (HWND playlist = static_cast<HWND>(FindThreadWindow("Winamp PE", thread))) {
      Hook(kHostPlaylistWindow, playlist, &PlaylistWindowHook);
    }
    InterlockedExchange(&HookedFlag, 1);
  }
  HookLock.Release();
}

void RemoveHooks() {
  if (!HookLock.Take()) return;
  if (HookedFlag) {
    InterlockedExchange(&HookedFlag, 0);
    for (int kind = 0; kind < kHostWindowKinds; ++kind) Unhook(kind);
  }
  HookLock.Release();
}

const char* SelectNsfSong(const char* path) {
  TakeNsfSong(path);
  InstallHooks();
  return path;
}

}  // namespace orvela
