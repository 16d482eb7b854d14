/*
 * Polls the top-level windows from a thread of its own, prints what each dialog of this process
 * says and posts it an OK. StartMessageBoxWatch starts Watch, which on each pass first drops
 * finished entries from its two lists, then has EnumWindows hand the windows to LookAtWindow. A
 * box waits in Appearing until it can be read and moves to Closing once printed. Only the watcher
 * thread touches the two lists, so they need no lock.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "host_output.h"
#include "host_state.h"
#include "message_boxes.h"
#include "terminal_text.h"

namespace orvela::standin {
namespace {

constexpr DWORD kLookEveryMs = 20;

// A box is read once it is shown with its text: the system fills the text in after
// it has made the window. One that shows no text for this long is read as it is.
constexpr DWORD kTextBoundMs = 1000;

HANDLE StopWatch = nullptr;
HANDLE Watcher = nullptr;
std::vector<HWND> Closing;  // boxes already printed, until they are gone
struct Seen {
  HWND window;
  DWORD since;
};
std::vector<Seen> Appearing;  // boxes found, not yet ready to be read

std::string WindowText(HWND window) {
  char text[2048] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK CollectText(HWND child, LPARAM context) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  // The message sits in a Static control. Buttons have another class and are skipped; an icon is a
  // Static too, but adds nothing when it has no text.
  if (lstrcmpiA(className, "Static") != 0) return TRUE;
  std::string text = WindowText(child);
  auto* all = reinterpret_cast<std::string*>(context);
  if (!text.empty()) *all += (all->empty() ? "" : "\n") + text;
  return TRUE;
}

BOOL CALLBACK LookAtWindow(HWND window, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, "#32770") != 0) return TRUE;
  for (HWND seen : Closing) {
    if (seen == window) return TRUE;
  }
  std::string text;
  EnumChildWindows(window, &CollectText, reinterpret_cast<LPARAM>(&text));
  DWORD now = GetTickCount();
  DWORD since = now;
  bool known = false;
  for (const Seen& seen : Appearing) {
    if (seen.window == window) {
      since = seen.since;
      known = true;
    }
  }
  if (!known) Appearing.push_back(Seen{window, now});
  // Unsigned subtraction keeps the age right when the tick count wraps. A box first seen at 5000
  // and still without text is left alone at 5980 and read at 6000.
  if ((text.empty() || !IsWindowVisible(window)) && now - since < kTextBoundMs) return TRUE;
  std::string caption = WindowText(window);
  PrintEvent(EventLine("messagebox").Text("caption", caption).Text("text", text));
  PrintHuman("[" + TerminalText(caption) + "] " + TerminalText(text));
  // Listed before the next pass, so a box that is slow to close is not printed twice. The click is
  // posted, not sent, so the watcher doesn't wait for the box's thread.
  Closing.push_back(window);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  CountEvent(&HostEventCounts::messagebox);
  return TRUE;
}

DWORD WINAPI Watch(void*) {
  while (WaitForSingleObject(StopWatch, kLookEveryMs) == WAIT_TIMEOUT) {
    std::vector<HWND> still;
    for (HWND window : Closing) {
      if (IsWindow(window)) still.push_back(window);
    }
    // Handles of destroyed windows must go, since the system may give the same value to a later
    // box, which would then be skipped.
    Closing.swap(still);
    std::vector<Seen> appearing;
    for (const Seen& seen : Appearing) {
      bool closing = false;
      for (HWND window : Closing) closing = closing || window == seen.window;
      if (IsWindow(seen.window) && !closing) appearing.push_back(seen);
    }
    Appearing.swap(appearing);
    EnumWindows(&LookAtWindow, 0);
  }
  return 0;
}

}  // namespace

void StartMessageBoxWatch() {
  StopWatch = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (StopWatch) Watcher = CreateThread(nullptr, 0, &Watch, nullptr, 0, nullptr);
}

void StopMessageBoxWatch() {
  if (!Watcher) return;
  SetEvent(StopWatch);
  WaitForSingleObject(Watcher, 5000);
  CloseHandle(Watcher);
  CloseHandle(StopWatch);
  Watcher = nullptr;
  StopWatch = nullptr;
}

}  // namespace orvela::standin
