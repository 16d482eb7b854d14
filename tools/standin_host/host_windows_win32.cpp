/*
 * Creates the host's three hidden windows and turns the messages they receive into player actions,
 * all on the thread that created them. Each window procedure adds its kind and goes through
 * HandleAndUpdate to HandleMessage, where nearly all behaviour is shared. Other threads come in
 * through RunOnWindowThread, which sends a function and waits for it to return, or PostAndSettle,
 * which posts a message with a marker behind it. CloseHost stops playback and destroys the
 * windows, and the main window's WM_DESTROY ends RunMessageLoop.
 */
#include <windows.h>

#include "host_output.h"
#include "host_player.h"
#include "host_state.h"
#include "host_windows.h"
#include "second_subclasser.h"

namespace orvela::standin {
namespace {

// Private messages start at WM_APP because the WM_USER range is taken: WM_USER carries the queries
// and WM_USER + 2 is the end of a song.
constexpr UINT kRunWorkMessage = WM_APP + 1;
constexpr UINT kSettleMessage = WM_APP + 2;
// A script step waits this long for the window thread; a module call that blocks the
// thread longer is caught by the run's own time bound.
constexpr UINT kRunWorkTimeoutMs = 60000;

const char* KindName(HostWindowKind kind) {
  switch (kind) {
    case HostWindowKind::Equaliser:
      return "eq";
    case HostWindowKind::Playlist:
      return "pe";
    default:
      return "main";
  }
}

void CloseHost();

// The window's kind only goes into the printed line: a command does the same whichever of the
// three windows receives it. An unknown id is printed and otherwise ignored.
void Command(HostWindowKind kind, UINT message, unsigned id) {
  PrintEvent(EventLine(message == WM_SYSCOMMAND ? "syscommand" : "command")
                 .Word("window", KindName(kind))
                 .Int("id", id));
  switch (id) {
    case kCommandPlay:
      PlayCurrent();
      break;
    case kCommandPause:
      TogglePause();
      break;
    case kCommandStop:
      StopPlayback();
      break;
    case kCommandNext:
      MoveAndPlay(1);
      break;
    case kCommandPrevious:
      MoveAndPlay(-1);
      break;
    case kCommandForwardTen:
      MoveAndPlay(10);
      break;
    case kCommandBackTen:
      MoveAndPlay(-10);
      break;
    case kCommandExit:
      CloseHost();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
LRESULT CALLBACK EqualiserProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
LRESULT CALLBACK PlaylistProc(HWND w, UINT m, WPARAM wp, LPARAM lp);

// Whether each window's procedure is the host's own again, or another's is in front.
void PrintProcedures() {
  // Both arrays follow the order of the windows slots: 0 main, 1 equaliser, 2 playlist.
  const WNDPROC own[3] = {MainProc, EqualiserProc, PlaylistProc};
  const char* names[3] = {"main", "eq", "pe"};
  EventLine line("procedures");
  for (int kind = 0; kind < 3; ++kind) {
    HWND window = static_cast<HWND>(Host().windows[kind].load());
    // A slot without a window counts as "other" too.
    bool mine = window && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == own[kind];
    line.Word(names[kind], mine ? "own" : "other");
  }
  PrintEvent(line);
}

void CloseHost() {
  StandinHost& host = Host();
  // exchange returns the old value, so just the first call gets past this line, as when an exit
  // command is followed by WM_CLOSE. The flag is up before playback stops, so RunOnWindowThread
  // already refuses new work.
  if (host.closing.exchange(true)) return;
  PrintEvent(EventLine("close"));
  // The windows still exist while the module stops and the procedures are read; both steps must
  // stay ahead of DestroyWindow.
  StopPlayback();
  RemoveSecondSubclasserAtClose();
  PrintProcedures();
  host.eventChanged.notify_all();
  // Counts down so that the main window goes last, since its WM_DESTROY posts the quit message.
  // Each slot is emptied before its window is destroyed, so nobody picks up a dying handle from
  // it.
  for (int kind = 2; kind >= 0; --kind) {
    HWND window = static_cast<HWND>(host.windows[kind].exchange(nullptr));
    if (window) DestroyWindow(window);
  }
}

// Everything the three windows have in common; kind tells them apart.
LRESULT HandleMessage(HostWindowKind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(kind, message, LOWORD(wParam));
      return 0;
    // The host's ids, 40001 to 40197, lie inside the range tested here. A system command such as
    // SC_CLOSE (0xF060, 61536) lies above it and reaches DefWindowProcA, which turns it into
    // WM_CLOSE.
    case WM_SYSCOMMAND:
      // The host's own commands also come as system commands; the system's pass on.
      if (LOWORD(wParam) >= 34768 && LOWORD(wParam) <= 40197) {
        Command(kind, message, LOWORD(wParam));
        return 0;
      }
      break;
    case WM_USER: {
      // Stays 0 for the equaliser and playlist windows and for an unknown lParam, which reads the
      // same as "stopped".
      LRESULT result = 0;
      if (kind == HostWindowKind::Main) {
        if (lParam == kIsPlayingQuery) {
          result = PlayingAnswer();
        } else if (lParam == kStartPlayQuery) {
          PlayCurrent();
        } else if (lParam == kSetPositionQuery) {
          SelectEntry(static_cast<int>(wParam));
        }
      }
      PrintEvent(EventLine("user")
                     .Word("window", KindName(kind))
                     .Int("wparam", static_cast<int64_t>(wParam))
                     .Int("lparam", static_cast<int64_t>(lParam))
                     .Int("result", static_cast<int64_t>(result)));
      return result;
    }
    case WM_COPYDATA: {
      const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      PrintEvent(EventLine("copydata")
                     .Word("window", KindName(kind))
                     .Int("id", data ? static_cast<int64_t>(data->dwData) : -1));
      if (data && data->dwData == kPlayFileCopyData && data->lpData && data->cbData > 0) {
        // The sender's buffer is valid only during this message, so the path is copied. strnlen
        // stops at the NUL or at cbData, whichever comes first: six bytes holding "a.mdx" and its
        // NUL give five characters, and a path sent without a NUL still ends in time.
        std::string path(static_cast<const char*>(data->lpData),
                         strnlen(static_cast<const char*>(data->lpData), data->cbData));
        Host().playlist.push_back(path);
        PrintEvent(EventLine("added")
                       .Int("index", static_cast<int64_t>(Host().playlist.size() - 1))
                       .Text("path", path));
      }
      return TRUE;
    }
    case kEndOfSongMessage:
      if (kind == HostWindowKind::Main) {
        SongEnded(static_cast<unsigned>(wParam), static_cast<long>(lParam));
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (kind == HostWindowKind::Playlist) {
        PrintEvent(EventLine("dblclick"));
        PlayCurrent();
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the equaliser or playlist window is swallowed, so they last until CloseHost
      // destroys them.
      if (kind == HostWindowKind::Main) CloseHost();
      return 0;
    case WM_TIMER:
      return 0;
    case kRunWorkMessage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      // RunOnWindowThread takes this 1 as proof that the work ran; DefWindowProcA would have
      // answered 0.
      return 1;
    case kSettleMessage:
      SetEvent(reinterpret_cast<HANDLE>(lParam));
      return 0;
    case WM_DESTROY:
      if (kind == HostWindowKind::Main) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A second subclasser comes or goes right after the message that started a playback.
LRESULT HandleAndUpdate(HostWindowKind kind, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT result = HandleMessage(kind, w, m, wp, lp);
  UpdateSecondSubclasser();
  return result;
}

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return HandleAndUpdate(HostWindowKind::Main, w, m, wp, lp);
}
LRESULT CALLBACK EqualiserProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return HandleAndUpdate(HostWindowKind::Equaliser, w, m, wp, lp);
}
LRESULT CALLBACK PlaylistProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return HandleAndUpdate(HostWindowKind::Playlist, w, m, wp, lp);
}

HWND MakeWindow(const char* className, const char* title, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  // Without this style Windows sends no WM_LBUTTONDBLCLK, and a double click in the playlist would
  // play nothing.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  // A class name can be registered once per module, so a second CreateHostWindows in the same
  // process fails here.
  if (!RegisterClassA(&windowClass)) return nullptr;
  // Top-level and never shown: the module finds them by class and thread.
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                         275, 116, nullptr, nullptr, windowClass.hInstance, nullptr);
}

}  // namespace

bool CreateHostWindows() {
  StandinHost& host = Host();
  // Windows queues a window's messages to the thread that created it, so RunMessageLoop must run
  // on this same thread.
  host.windowThread = GetCurrentThreadId();
  host.windows[0] = MakeWindow(kMainWindowClass, "Winamp", MainProc);
  host.windows[1] = MakeWindow(kEqualiserWindowClass, "Winamp Equalizer", EqualiserProc);
  host.windows[2] = MakeWindow(kPlaylistWindowClass, "Winamp Playlist Editor", PlaylistProc);
  return host.windows[0] && host.windows[1] && host.windows[2];
}

bool RunOnWindowThread(const std::function<void()>& work) {
  HWND main = static_cast<HWND>(HostWindow(HostWindowKind::Main));
  if (main == nullptr || Host().closing) return false;
  DWORD_PTR result = 0;
  // Two things must hold: the call came back within the timeout, and the answer was the 1 of
  // kRunWorkMessage. A procedure in front that swallowed the message would fail the second.
  return SendMessageTimeoutA(main, kRunWorkMessage, 0, reinterpret_cast<LPARAM>(&work), SMTO_NORMAL,
                             kRunWorkTimeoutMs, &result) != 0 &&
         result == 1;
}

// Call it from another thread: the window thread would wait here without dispatching its own
// marker. False may also mean that the message was taken but closed the window.
bool PostAndSettle(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  HWND target = static_cast<HWND>(window);
  if (target == nullptr || !PostMessageA(target, message, wParam, lParam)) return false;
  HANDLE settled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (settled == nullptr) return false;
  bool ok = false;
  if (PostMessageA(target, kSettleMessage, 0, reinterpret_cast<LPARAM>(settled))) {
    // A message that closes the window takes the marker with it.
    DWORD start = GetTickCount();
    // Waits in steps of 10 ms so that a destroyed window is noticed soon. The unsigned difference
    // survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (!ok && IsWindow(target) && GetTickCount() - start < kRunWorkTimeoutMs) {
      ok = WaitForSingleObject(settled, 10) == WAIT_OBJECT_0;
    }
  }
  // A marker that did not come back may still be taken later: the event outlives it.
  if (ok) CloseHandle(settled);
  return ok;
}

void RunMessageLoop() {
  MSG message;
  // GetMessageA answers 0 for the quit message and -1 for an error; the comparison ends the loop
  // on both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace orvela::standin
