// Subclassing of the host's main, equaliser and playlist windows while an NSF file
// with several songs is the current file.
#include <windows.h>

#include <cstring>

#include "hostapi/host_link.h"
#include "nsf/host_hooks.h"
#include "nsf/nsf_song.h"
#include "platform/try_lock.h"

namespace orvela {

namespace {

struct HostWindowHook {
  // The window whose chain of procedures holds ours; null when none does. While the
  // hooks are removed this stays set only for a window that another subclasser took
  // over after us: ours then stays in its chain and passes every message on.
  HWND window;
  WNDPROC previous;  // the procedure that was in place before ours
  // The window took UTF-16 messages when ours went on (a Unicode host's window). Ours
  // then goes on, calls on and comes off the same way: an ANSI procedure in the chain
  // would make the system pass every text through the code page, and what it cannot
  // hold (a title in another script) would reach the host as question marks.
  bool wide;
};

// Installing and removing never overlap; a call that finds the lock busy does nothing.
TryLock HookLock;
volatile LONG HookedFlag = 0;  // the filter is on
HostWindowHook Hooks[kHostWindowKinds];
bool LibraryPinned = false;

LRESULT HookedWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the filter runs: it may remove the hooks, and a message it passes
  // still goes to the procedure that was there before ours.
  WNDPROC previous = Hooks[kind].previous;
  bool wide = Hooks[kind].wide;
  if (HookedFlag && !FilterHostMessage(window, message, wParam, lParam, kind)) return 0;
  // The chain ends with the window: a later window of the same handle is a new one.
  if (message == WM_NCDESTROY && Hooks[kind].window == window) Hooks[kind].window = nullptr;
  if (wide) {
    if (!previous) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(previous, window, message, wParam, lParam);
  }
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

WNDPROC HookProcedure(int kind) {
  switch (kind) {
    case kHostMainWindow:
      return &MainWindowHook;
    case kHostEqualiserWindow:
      return &EqualiserWindowHook;
    default:
      return &PlaylistWindowHook;
  }
}

WNDPROC CurrentProcedure(HWND window, bool wide) {
  return reinterpret_cast<WNDPROC>(wide ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                        : GetWindowLongPtrA(window, GWLP_WNDPROC));
}

LONG_PTR SetProcedure(HWND window, bool wide, WNDPROC procedure) {
  LONG_PTR value = reinterpret_cast<LONG_PTR>(procedure);
  return wide ? SetWindowLongPtrW(window, GWLP_WNDPROC, value)
              : SetWindowLongPtrA(window, GWLP_WNDPROC, value);
}

bool Hook(int kind, HWND window) {
  // Still in that window's chain, below a procedure put on it after ours: filtering
  // again is all it takes.
  if (Hooks[kind].window == window) return true;
  // One record per kind: a chain that still holds ours in another window keeps it.
  if (Hooks[kind].window && IsWindow(Hooks[kind].window)) return false;
  Hooks[kind].window = nullptr;
  // The previous procedure is recorded before ours takes over, so a message that the
  // window's own thread dispatches in between already finds where to go.
  bool wide = IsWindowUnicode(window) != FALSE;
  WNDPROC current = CurrentProcedure(window, wide);
  if (!current) return false;  // gone, or not a window of this process
  Hooks[kind].previous = current;
  Hooks[kind].wide = wide;
  LONG_PTR replaced = SetProcedure(window, wide, HookProcedure(kind));
  if (replaced == 0) return false;
  Hooks[kind].previous = reinterpret_cast<WNDPROC>(replaced);
  Hooks[kind].window = window;
  return true;
}

// Once another subclasser's chain leads into this library, the library must outlive
// every such chain: the host may unload it, and the other procedure, when it removes
// itself, puts ours back. Pinned, it stays loaded for the rest of the process.
void PinLibrary() {
  if (LibraryPinned) return;
  HMODULE self = nullptr;
  LibraryPinned = GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
      reinterpret_cast<LPCSTR>(&MainWindowHook), &self) != 0;
}

void Unhook(int kind) {
  HWND window = Hooks[kind].window;
  if (!window) return;
  if (CurrentProcedure(window, Hooks[kind].wide) != HookProcedure(kind)) {
    // Someone subclassed the window after us and holds ours as its previous one:
    // putting the old procedure back would cut it out of the chain. Ours stays, and
    // passes everything on now that the filter is off.
    PinLibrary();
    return;
  }
  SetProcedure(window, Hooks[kind].wide, Hooks[kind].previous);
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
  if (kind < 0 || kind >= kHostWindowKinds || !HookedFlag) return nullptr;
  return Hooks[kind].window;
}

void InstallHooks() {
  if (!HookLock.Take()) return;
  HWND main = static_cast<HWND>(HostMainWindow());
  // Without the main window hooked the others would only see half the commands.
  if (!HookedFlag && main && Hook(kHostMainWindow, main)) {
    DWORD thread = GetWindowThreadProcessId(main, nullptr);
    if (HWND equaliser = static_cast<HWND>(FindThreadWindow("Winamp EQ", thread))) {
      Hook(kHostEqualiserWindow, equaliser);
    }
    if (HWND playlist = static_cast<HWND>(FindThreadWindow("Winamp PE", thread))) {
      Hook(kHostPlaylistWindow, playlist);
    }
    InterlockedExchange(&HookedFlag, 1);
  }
  HookLock.Release();
}

void RemoveHooks() {
  if (!HookLock.Take()) return;
  InterlockedExchange(&HookedFlag, 0);
  // Also a procedure left in a chain by an earlier removal: once the other subclasser
  // has taken itself off, ours is in front again and the old one goes back.
  for (int kind = 0; kind < kHostWindowKinds; ++kind) Unhook(kind);
  HookLock.Release();
}

const char* SelectNsfSong(const char* path) {
  TakeNsfSong(path);
  InstallHooks();
  return path;
}

}  // namespace orvela
